// What every window of the program works with, and the ports between the main window and the
// parts that sit in it (the lighting panel, the key-assignment editor, the profile manager and
// the Magic-FN dialog). The main window owns the objects; the parts keep references.
//
// Threads: everything here is used on the UI thread only.
#pragma once
#include <QString>
#include <memory>

class QWidget;

namespace tarnel {

struct AppContext;
struct ProfileEnv;
class CommandSet;
class CPngButton;
class LangText;
class LightingControl;
class Prompter;
class SettingsStore;

struct WindowEnv {
    AppContext& context;        // paths, flags, locks, the profile image
    CommandSet& commands;       // over the command connection and context.link
    LightingControl& lighting;  // the lighting model (Part of the core the CLI uses too)
    ProfileEnv& profiles;       // the user-action operations of app/profile_actions.h
    Prompter& prompter;         // message boxes and file dialogs
    SettingsStore& settings;    // the framework store ("PROFILES": "Flip", record delay, ...)
    const LangText& lang;       // texts of the language file
    int languageIndex = 0;      // the language in use
};

// What the parts ask of the main window (implemented by CTarnelDlg).
class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;
    virtual QWidget* mainWidget() = 0;
    virtual void SetApplyPending(int pending) = 0;
    virtual bool IsApplyPending() const = 0;
    // The key button of `controlId` (G keys, the 106 matrix keys, Fn); nullptr for other ids.
    virtual CPngButton* KeyButton(int controlId) = 0;
    // Every key button's assigned look and tooltip again from the profile image.
    virtual void RefreshKeyButtons() = 0;
    // Key buttons painted from keyColors of currentProfile / back to their normal look.
    virtual void RepaintKeys() = 0;
    virtual void ResetKeyButtons() = 0;
    // One key button (matrix, G key, Fn) shows `colour` (red | green << 8 | blue << 16) as its
    // lighting overlay; the button is updated (update(), never repaint()). The lighting preview
    // calls it for each key whose colour changed; ResetKeyButtons removes the overlays. The main
    // window implements it; stand-ins of parts that show no key buttons may leave it empty.
    virtual void ShowKeyColor(int /*controlId*/, unsigned /*colour*/) {}
    // Several key buttons at once (a preview frame). A window may set every overlay first and
    // repaint what changed once.
    struct KeyColour {
        int controlId;
        unsigned colour;
    };
    virtual void ShowKeyColors(const KeyColour* keys, int count) {
        for (int i = 0; i < count; ++i) ShowKeyColor(keys[i].controlId, keys[i].colour);
    }
    // The report-rate buttons show `choice` (0..3) as chosen; nothing is written.
    virtual void ShowReportRate(int choice) = 0;
    // The profile buttons follow the keyboard's active profile (SyncProfileButtons).
    virtual void SyncProfileButtons() = 0;
    // The profile button (1005) shows the active profile's name.
    virtual void ShowActiveProfileName() = 0;
    // The reload of 'PROF', for a part that changed the keyboard's active profile (the profile
    // manager's Apply): LoadFromKeyboard, Apply refused while a default image stands in for
    // tables that could not be read, no unapplied changes, SyncProfileButtons, the profile's
    // name, and the lighting panel read for the profile now edited. The main window implements
    // it; the default returns false, and the caller then loads the image and syncs the buttons
    // itself (stand-in windows of tests).
    virtual bool ReloadProfile() { return false; }
};

// The lighting panel as the main window drives it (ui/main/lighting_panel*).
class LightingPanelPort {
public:
    virtual ~LightingPanelPort() = default;
    // Dialog initialisation step 14: places and skins the panel's controls on the main window.
    // False when a picture of the panel cannot be loaded (the program then ends with a message).
    virtual bool Setup() = 0;
    // Decodes the panel's pictures and shows them, at the window's first drawing (a program
    // waiting in the tray needs none). False, with `error` naming the file, when one cannot be.
    virtual bool ShowPictures(QString& /*error*/) { return true; }
    virtual void FillPanel() = 0;
    virtual bool lightingView() const = 0;
    // A matrix key, K45/K56 or Fn clicked while the lighting view is on: paint it.
    virtual void PaintKey(int controlId) = 0;
    // Profile choice steps 2..5 for profile p (currentProfile is already p).
    virtual void ProfileChosen(int profile) = 0;
    // 'PROF' steps 3 and 4, after LoadFromKeyboard and SyncProfileButtons.
    virtual void Reloaded() = 0;
    // Timer 1051 (re-read the lighting) and timer 1053 (reset the user lighting, then as 1051).
    virtual void LightingAnnounced() = 0;
    virtual void ResetUserLighting() = 0;
    virtual void RestoreLightingDefaults() = 0;
    // The keyboard came or went: the controls are enabled only while it is there.
    virtual void SetConnected(bool connected) = 0;
    // The window is shown and not minimised (the preview runs only then).
    virtual void SetWindowVisible(bool visible) = 0;
    virtual void SetLanguage(int languageIndex) = 0;
};

// The key-assignment editor with its macro tab (ui/editors/).
class KeyEditorPort {
public:
    virtual ~KeyEditorPort() = default;
    // Opens the editor for a G key or matrix key modally; 1143 = macro-only mode.
    virtual void OpenForKey(int controlId) = 0;
    virtual bool isOpen() const = 0;
    virtual void Close() = 0;  // through its cancel action (0x4753, shutdown)
    virtual void SetLanguage(int languageIndex) = 0;
};

// The profile manager and the Magic-FN dialog (ui/editors/).
class ProfileDialogsPort {
public:
    virtual ~ProfileDialogsPort() = default;
    virtual void OpenProfileManager() = 0;
    virtual void OpenMagicFn() = 0;
    virtual bool managerOpen() const = 0;
    virtual void CheckManagerRow(int row) = 0;
    virtual bool managerPending() const = 0;
    virtual void CloseAll() = 0;  // each through its cancel action (0x4753, shutdown)
};

// The factories; each part's own file implements its factory.
std::unique_ptr<LightingPanelPort> MakeLightingPanel(WindowEnv& env, MainWindowPort& window);
std::unique_ptr<KeyEditorPort> MakeKeyEditor(WindowEnv& env, MainWindowPort& window);
std::unique_ptr<ProfileDialogsPort> MakeProfileDialogs(WindowEnv& env, MainWindowPort& window);

}  // namespace tarnel
