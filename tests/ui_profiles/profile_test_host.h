// What the profile manager and the Magic-FN dialog are tested with: the simulated keyboard over
// a command connection, the context and services of the main window, a stand-in main window
// that records what it is asked, a scripted prompter and scripted file dialogs.
#pragma once
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/profile_actions.h"
#include "app/profile_window_port.h"
#include "common/prompter.h"
#include "devicelink/command_set.h"
#include "devicelink/device_connection.h"
#include "devicelink/discovery.h"
#include "model/lighting_control.h"
#include "sim/sim_keyboard.h"
#include "storage/lang_text.h"
#include "storage/settings_store.h"
#include "ui/editors/profile_dlg_files.h"
#include "ui/editors/profile_dlg_port.h"
#include "ui/window_env.h"
#include "../common/scripted_prompter.h"

namespace tarnel::testing {

// File dialogs that answer from a script (nothing = the user cancelled) and keep the requests.
class ScriptedFiles : public ProfileFileDialogs {
public:
    std::optional<std::string> saveFile(const ProfileFileRequest& request) override {
        saves.push_back(request);
        return next();
    }
    std::optional<std::string> openFile(const ProfileFileRequest& request) override {
        opens.push_back(request);
        return next();
    }
    std::deque<std::optional<std::string>> answers;
    std::vector<ProfileFileRequest> saves, opens;

private:
    std::optional<std::string> next() {
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The main window as the dialogs see it: records the calls; its profile-store side lets the
// load from the keyboard run as in the program.
class TestMainWindow : public MainWindowPort, public ProfileWindowPort {
public:
    QWidget* mainWidget() override { return &widget; }
    void SetApplyPending(int value) override {
        pending = value != 0;
        calls.push_back("SetApplyPending " + std::to_string(value));
    }
    bool IsApplyPending() const override { return pending; }
    CPngButton* KeyButton(int) override { return nullptr; }
    void RefreshKeyButtons() override { calls.push_back("RefreshKeyButtons"); }
    void RepaintKeys() override {}
    void ResetKeyButtons() override {}
    void ShowReportRate(int) override {}
    void SyncProfileButtons() override { calls.push_back("SyncProfileButtons"); }
    void ShowActiveProfileName() override { calls.push_back("ShowActiveProfileName"); }
    bool ReloadProfile() override {
        calls.push_back("ReloadProfile");
        return reloadsItself;
    }

    // ProfileWindowPort
    bool hasUnappliedChanges() const override { return pending; }
    bool runApplyCommand() override {
        calls.push_back("apply");
        pending = applyFails;
        return true;
    }
    void markClean() override { calls.push_back("clean"); }
    void refreshKeyButtons() override { calls.push_back("refresh"); }

    bool called(const std::string& call) const { return std::count(calls.begin(), calls.end(), call) > 0; }

    QWidget widget;
    bool pending = false;
    bool reloadsItself = false;
    bool applyFails = false;     // its Apply is not taken by the keyboard  // as the main window: its own reload of 'PROF'
    std::vector<std::string> calls;
};

// The keyboard (model A) connected, the window's services around it, a fresh user data folder
// and the skin the build drew (or a copy of it the test may spoil).
class Host {
public:
    explicit Host(const QString& skinDir = QStringLiteral(TARNEL_SKIN_DIR)) {
        const std::string user = QDir(tmp.path()).filePath(QStringLiteral("user")).toStdString();
        context.paths.userDataDir = user;
        const std::string skins = skinDir.toStdString();
        context.paths.profileSkinIni = skins + "/Profile.ini";
        context.paths.profileSkinDir = skins;
        context.paths.magicFnSkinIni = skins + "/MagicFN.ini";
        context.paths.magicFnSkinDir = skins;
        connected = ConnectFirst(connection, keyboard, context.link);
        keyboard.clearLog();
    }

    // The dialogs' port; skin failures are recorded instead of ending the test.
    ProfileDialogs& dialogs() {
        if (!m_dialogs)
            m_dialogs = std::make_unique<ProfileDialogs>(
                env, window, ProfileDialogsOptions{&files, [this](const QString& e) { skinFailures << e; }});
        return *m_dialogs;
    }

    // Runs `inside` once the modal `dialog` opened by `open` is showing; the dialog is closed
    // afterwards if `inside` left it open (a failed check returns early).
    static void whileOpen(QDialog& dialog, const std::function<void()>& open, const std::function<void()>& inside) {
        QTimer::singleShot(0, &dialog, [&dialog, inside] {
            inside();
            if (dialog.isVisible()) dialog.reject();
        });
        open();
    }

    // The keyboard's requests with the given command number.
    std::vector<sim::Frame> requestsOf(int command) const {
        std::vector<sim::Frame> out;
        for (const sim::Frame& f : keyboard.requests())
            if (f[3] == command) out.push_back(f);
        return out;
    }
    int keyboardActiveProfile() const { return keyboard.area(sim::SimArea::Info)[kInfoActiveProfileOffset]; }

    QTemporaryDir tmp;
    sim::SimKeyboard keyboard;
    DeviceConnection connection{keyboard};
    AppContext context;
    CommandSet commands{connection, context.link};
    LightingControl lighting{commands};
    ScriptedPrompter prompter;
    ScriptedFiles files;
    TestMainWindow window;
    LangText lang{TARNEL_DATA_DIR};
    MemorySettingsStore settings;
    // As in the program, the load from the keyboard first makes sure the user data folder is there.
    ProfileEnv profiles{context, commands, prompter, window,
                        [this](std::string_view key) { return lang.Text(key, 0); },
                        [this] { QDir().mkpath(QString::fromStdString(context.paths.userDataDir)); }, {}};
    WindowEnv env{context, commands, lighting, profiles, prompter, settings, lang, 0};
    bool connected = false;
    QStringList skinFailures;

private:
    std::unique_ptr<ProfileDialogs> m_dialogs;
};

// A copy of the build's skin in `dir` without the picture `missing`.
inline QString SpoiltSkin(const QTemporaryDir& dir, const QString& missing) {
    const QDir from(QStringLiteral(TARNEL_SKIN_DIR));
    const QString to = QDir(dir.path()).filePath(QStringLiteral("Skins"));
    QDir().mkpath(to);
    for (const QString& name : from.entryList(QDir::Files))
        if (name != missing) QFile::copy(from.filePath(name), QDir(to).filePath(name));
    return to;
}

inline QString ShotPath(const QString& name) {
    return QDir(QStringLiteral(TARNEL_SHOT_DIR)).filePath(name);
}

}  // namespace tarnel::testing
