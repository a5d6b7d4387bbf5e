// The main window: the picture of the keyboard with every command of the tool. A coordinator:
// it owns its parts (keyboard view, profile bar, window chrome, busy indicator, tray icon,
// firmware check, About dialog, and through the ports of ui/window_env.h the lighting panel and
// the editors), routes the window messages to them, and runs the dialog initialisation and the
// exit operation in their order.
//
// Threads: everything runs on the UI thread except Post() and the WindowPort/EventObserver
// bridge (windowPort(), eventObserver()), which queue their work onto it.
#pragma once
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/profile_window_port.h"
#include "model/key_button_port.h"
#include "ui/main/window_messages.h"
#include "ui/skin/base_dialog.h"
#include "ui/window_env.h"

class QEventLoop;

namespace tarnel {

struct AppContext;
class CommandSet;
class DeviceConnection;
class EventObserver;
class LangText;
class LightingControl;
class Prompter;
class SettingsStore;
class WindowPort;
class WindowPlatform;

class AboutDlg;
class BusyIndicator;
class CTrayIcon;
class FirmwareCheck;
class KeyboardView;
class ProfileBar;
class WindowBridge;
class WindowChrome;
class WindowCommands;
struct MainPictures;
struct ProfileEnv;

// Everything the program hands the main window. Every reference must outlive the window.
struct TarnelDlgServices {
    AppContext& context;                   // paths (data root, user folder), flags, locks, image
    DeviceConnection& commandConnection;   // the keyboard's command interface
    DeviceConnection& eventConnection;     // its consumer-control interface (event reports)
    CommandSet& commands;                  // over commandConnection and context.link
    SettingsStore& settings;               // language id, "PROFILES" ("Flip", ...)
    Prompter& prompter;                    // message boxes
    WindowPlatform& platform;              // open, start programs, file dialogs, instance channel
    const LangText& lang;                  // texts of the language files
    int languageIndex = 0;                 // the language in use
};

class CTarnelDlg : public CBaseDialog, public MainWindowPort, public KeyButtonPort {
    Q_OBJECT
public:
    // The control id of the main window's dialog.
    static constexpr int kDialogId = 102;

    // Builds the parts; nothing is loaded, started or shown yet. The caller has already run the
    // single-instance rule (this process is the one to go on).
    explicit CTarnelDlg(const TarnelDlgServices& services, QWidget* parent = nullptr);
    ~CTarnelDlg() override;

    // The program's run: the dialog initialisation, then the event loop until the exit
    // operation. 0 after the exit operation; kSkinFailureExitCode when a skin picture could not
    // be loaded (reported to the user by name first).
    int Run();
    // The dialog initialisation alone (steps 1..21; the window stays hidden). False when a
    // picture could not be loaded: initError() names the file.
    bool Initialise() { return prepare(); }
    // Why the dialog initialisation failed (the file or facility it names).
    QString initError() const { return m_initError.isEmpty() ? skinError() : m_initError; }

    // One message to the window, on the UI thread: the device threads' queued calls, requests of
    // another instance and the window's own posts all arrive here. A message whose tag is not
    // its own is ignored. True when the message was handled.
    bool Dispatch(int message, std::uint32_t tag, std::intptr_t parameter = 0);
    bool Dispatch(WindowMessage message, MessageTag tag, std::intptr_t parameter = 0) {
        return Dispatch(static_cast<int>(message), tag.value, parameter);
    }
    // Dispatch later on the UI thread; safe from any thread.
    void Post(int message, std::uint32_t tag, std::intptr_t parameter = 0);

    // The exit operation: hide, close the editors and the About dialog, give up the instance,
    // remove the tray icon, stop the device threads, free the image; then Run() returns.
    void ExitOperation();
    bool exiting() const { return m_exiting; }

    // Apply (button 1006, OK, the default command, message 30, the switch prompts).
    void Apply();
    // OpenMainWindow: show the window when the keyboard is connected, else the no-device text.
    void OpenMainWindow();
    // Hide the window (Cancel, close requests, 'INIT', removal).
    void HideWindow();

    // The ports the core calls. windowPort() and eventObserver() may be called from any thread.
    WindowPort& windowPort();
    EventObserver& eventObserver();
    ProfileWindowPort& profileWindowPort();
    ProfileEnv& profileEnv();
    WindowEnv& windowEnv() { return m_env; }

    // MainWindowPort and KeyButtonPort.
    QWidget* mainWidget() override { return this; }
    void SetApplyPending(int pending) override;
    bool IsApplyPending() const override { return m_applyPending; }
    CPngButton* KeyButton(int controlId) override;
    void RefreshKeyButtons() override;
    void RepaintKeys() override;
    void ResetKeyButtons() override;
    void ShowKeyColor(int controlId, unsigned colour) override;
    void ShowKeyColors(const KeyColour* keys, int count) override;
    void ShowReportRate(int choice) override;
    void SyncProfileButtons() override;
    void ShowActiveProfileName() override;
    // The profile manager's reload is the window's own 'PROF' reload (Apply refused after a
    // failed load, the lighting re-read for the profile now edited).
    bool ReloadProfile() override;
    void SetKeyButtonAssignment(int controlId, bool assigned, const std::string& text) override;

    // The parts, for the other windows and for tests.
    KeyboardView& keyboardView() { return *m_keys; }
    ProfileBar& profileBar() { return *m_profileBar; }
    WindowChrome& chrome() { return *m_chrome; }
    BusyIndicator& busy() { return *m_busy; }
    CTrayIcon& tray() { return *m_tray; }
    FirmwareCheck& firmwareCheck() { return *m_firmware; }
    AboutDlg* aboutDialog() const;
    LightingPanelPort& lightingPanel() { return *m_lighting; }
    KeyEditorPort& keyEditor() { return *m_keyEditor; }
    ProfileDialogsPort& profileDialogs() { return *m_profileDialogs; }
    LightingControl& lightingControl() { return *m_lightingControl; }
    const TarnelDlgServices& services() const { return m_services; }
    // Why Apply is refused now (the load at connection failed); empty when it is allowed.
    const std::string& applyBlockedReason() const { return m_applyBlocked; }
    void SetApplyBlocked(std::string reasonKey) { m_applyBlocked = std::move(reasonKey); }
    // The named events created by the dialog initialisation (names only on this platform).
    const std::vector<std::string>& keyEventNames() const { return m_keyEventNames; }
    const std::string& webLink() const;
    // The key click of the keyboard picture (G keys, matrix keys, K45/K56, Fn, D1..D6).
    void OnKeyClicked(int controlId);

    // Opens the About dialog (one modeless instance; a second request while it exists does
    // nothing).
    void OpenAbout();

protected:
    bool OnInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    SkinStatus LoadOwnPictures() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend struct DlgWiring;
    void startOneShotTimer(int id);
    void reloadProfile();
    void closeEditors();
    void setCaptions(int languageIndex);
    void stopDeviceThreads();
    bool fail(const QString& error);
    // What the window says when it has no keyboard: the access hint when the discovery was
    // refused a keyboard's node for want of permission, else the no-device text.
    void promptNoKeyboard();

    TarnelDlgServices m_services;
    std::unique_ptr<LightingControl> m_lightingControl;
    std::unique_ptr<ProfileWindowPort> m_profilePort;
    std::unique_ptr<ProfileEnv> m_profileEnv;
    WindowEnv m_env;
    std::unique_ptr<MainPictures> m_pictures;
    std::unique_ptr<KeyboardView> m_keys;
    std::unique_ptr<ProfileBar> m_profileBar;
    std::unique_ptr<WindowChrome> m_chrome;
    std::unique_ptr<BusyIndicator> m_busy;
    std::unique_ptr<CTrayIcon> m_tray;
    std::unique_ptr<WindowBridge> m_bridge;
    std::unique_ptr<FirmwareCheck> m_firmware;
    std::unique_ptr<WindowCommands> m_commands;
    std::unique_ptr<LightingPanelPort> m_lighting;
    std::unique_ptr<KeyEditorPort> m_keyEditor;
    std::unique_ptr<ProfileDialogsPort> m_profileDialogs;
    QPointer<AboutDlg> m_about;
    struct Runtime;  // the device threads and what they call, alive from step 6 to the exit
    std::unique_ptr<Runtime> m_runtime;
    QEventLoop* m_loop = nullptr;

    bool m_applyPending = false;
    bool m_exiting = false;
    std::string m_applyBlocked;
    QString m_initError;
    std::vector<std::string> m_keyEventNames;
};

}  // namespace tarnel
