// One main window as the program builds it: its AppContext over the build tree's data root,
// the simulated keyboard behind both connections, a scripted prompter, a scripted platform and
// the frame log of the keyboard. Each test makes its own (Qt Test runs the functions in turn).
#pragma once
#include <QTemporaryDir>
#include <QtTest>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/app_paths.h"
#include "common/prompter.h"
#include "devicelink/command_set.h"
#include "devicelink/device_connection.h"
#include "sim/sim_keyboard.h"
#include "storage/lang_text.h"
#include "storage/settings_store.h"
#include "devicelink/event_observer.h"
#include "ui/main/tarnel_dlg.h"
#include "ui/skin/png_button.h"
#include "ui/main/tray_icon.h"
#include "ui/main/window_platform.h"
#include "../common/scripted_prompter.h"
#include "../devicelink/support/filtered_backend.h"

namespace tarnel::testing {

// A WindowPlatform that records requests instead of acting on them: URLs, program starts and
// fixed-text prompts go into public vectors, file dialogs return whatever openChoice or saveChoice
// holds, and exit, listen and release only set fields a test reads afterwards.
class ScriptedPlatform : public WindowPlatform {
public:
    // One recorded startProgram call, with its arguments and working directory kept as they were
    // passed.
    struct Start {
        std::string program;
        std::vector<std::string> arguments;
        std::string workingDir;
    };
    // Always reports success, so the window never sees a failed open.
    bool openUrl(const std::string& target) override {
        opened.push_back(target);
        return true;
    }
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingDir) override {
        started.push_back({program, arguments, workingDir});
        return true;
    }
    // Returns the stored choice on every call; while it is left empty, each dialog yields no file.
    std::optional<std::string> chooseOpenFile(const FileDialogRequest&) override { return openChoice; }
    std::optional<std::string> chooseSaveFile(const FileDialogRequest&) override { return saveChoice; }
    // Each question is stored as caption, colon, text (caption "Error" and text "Lost" give
    // "Error: Lost"), and every call answers fixedAnswer, which is Ok unless a test sets it.
    PromptAnswer askFixedText(const std::string& text, const std::string& caption, PromptButtons) override {
        fixedAsked.push_back(caption + ": " + text);
        return fixedAnswer;
    }
    // Only stores the code, so the test process keeps running; -1 means no exit was asked for.
    void exitNow(int code) override { exitCode = code; }
    void listenForRequests() override { listening = true; }
    void releaseInstance() override { released = true; }

    std::vector<std::string> opened;
    std::vector<Start> started;
    std::optional<std::string> openChoice, saveChoice;
    std::vector<std::string> fixedAsked;
    PromptAnswer fixedAnswer = PromptAnswer::Ok;
    int exitCode = -1;
    bool listening = false;
    bool released = false;
};

// How a test's window starts; chain the changes: WindowOptions().hidden().unplugged().
struct WindowOptions {
    // The caller must keep the pointed-to model alive for as long as the fixture lives.
    const KeyboardModel* model = &kModelA;
    bool plugged = true;
    bool startHidden = false;  // "/Start"
    bool refused = false;      // the keyboard's command interface may not be opened (no access)
    std::optional<uint16_t> firmware;
    QString dataRoot = QStringLiteral(TARNEL_DATA_ROOT);

    WindowOptions& hidden() { startHidden = true; return *this; }
    WindowOptions& unplugged() { plugged = false; return *this; }
    WindowOptions& refusing() { refused = true; return *this; }
    WindowOptions& withModel(const KeyboardModel& m) { model = &m; return *this; }
    WindowOptions& withFirmware(uint16_t v) { firmware = v; return *this; }
    WindowOptions& withDataRoot(const QString& root) { dataRoot = root; return *this; }
};

class MainWindowFixture {
public:
    // Members are built in declaration order, not the order of this list: home, keyboard, gate,
    // command, events, context, then commands, which takes context.link from the context already
    // built. With refusing(), both connections reach the keyboard through gate.
    explicit MainWindowFixture(const WindowOptions& o = WindowOptions())
        : keyboard(*o.model, o.plugged),
          gate(keyboard),
          command(o.refused ? static_cast<HidBackend&>(gate) : keyboard),
          events(o.refused ? static_cast<HidBackend&>(gate) : keyboard),
          commands(command, context.link),
          lang(withSlash(o.dataRoot)) {
        if (o.firmware) keyboard.setFirmware(*o.firmware);
        // Only the keyboard's command path is refused, so the events interface can still be
        // opened.
        if (o.refused) gate.refuse = [this](const std::string& path) { return path == keyboard.commandPath(); };
        // With root "/d" the program base is "/d/tarnel" and the data root "/d/".
        context.paths = BuildAppPaths(withSlash(o.dataRoot) + "tarnel", withSlash(o.dataRoot));
        // User data lives in a temporary directory removed with the fixture, so one test's files
        // never reach the next.
        SetUserDataPaths(context.paths, home.path().toStdString());
        // Set before the window is built, so the window sees the hidden start from its first step.
        context.noAutoOpen.store(o.startHidden);
        window = std::make_unique<CTarnelDlg>(
            TarnelDlgServices{context, command, events, commands, settings, prompter, platform, lang, 0});
    }
    // Runs before any member is destroyed, so ExitOperation still finds the keyboard and
    // connections in place.
    ~MainWindowFixture() {
        if (window) window->ExitOperation();
    }

    bool start() { return window->Initialise(); }
    // Connected as the window sees it: the profile loaded and the tray icon at 141.
    bool waitConnected() {
        // Polls for up to ten seconds and returns false if both conditions never hold together.
        return QTest::qWaitFor([this] { return context.uiConnected.load() && window->tray().trayIconId() == 141; },
                               10000);
    }
    // Requests written to the keyboard since the last mark.
    void mark() { m_mark = keyboard.requestCount(); }
    // The mark is clamped to the log's size, so a shorter log gives an empty list; a mark of 5
    // with 8 requests returns the last 3.
    std::vector<sim::Frame> sinceMark() const {
        const auto all = keyboard.requests();
        return std::vector<sim::Frame>(all.begin() + std::ptrdiff_t(std::min(m_mark, all.size())), all.end());
    }
    static int countCommand(const std::vector<sim::Frame>& frames, uint8_t command) {
        // Byte 3 of each frame is read as the command code, so every frame must be at least four
        // bytes long.
        return int(std::count_if(frames.begin(), frames.end(), [command](const sim::Frame& f) { return f[3] == command; }));
    }
    // The result of save is not checked, so a failed write goes unnoticed.
    void shot(const QString& name) { window->grab().save(QStringLiteral(TARNEL_SHOT_DIR "/") + name); }

    QTemporaryDir home;
    sim::SimKeyboard keyboard;
    FilteredBackend gate;  // between the keyboard and the connections with WindowOptions().refusing()
    DeviceConnection command;
    DeviceConnection events;
    AppContext context;
    CommandSet commands;
    MemorySettingsStore settings;
    ScriptedPrompter prompter;
    ScriptedPlatform platform;
    LangText lang;
    std::unique_ptr<CTarnelDlg> window;

private:
    // An empty string stays empty, "a" becomes "a/", and "a/" is returned as it is.
    static std::string withSlash(const QString& dir) {
        std::string s = dir.toStdString();
        return s.empty() || s.back() == '/' ? s : s + '/';
    }
    // A value of 0 makes sinceMark return every request.
    size_t m_mark = 0;
};

}  // namespace tarnel::testing
