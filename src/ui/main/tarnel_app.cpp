#include "ui/main/tarnel_app.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/app_context.h"
#include "app/instance_rule.h"
#include "app/program_options.h"
#include "app/user_dirs.h"
#include "devicelink/command_set.h"
#include "devicelink/device_connection.h"
#include "devicelink/linux/system_backend.h"
#include "platform/instance_channel.h"
#include "platform/program_build_info.h"
#include "platform/qt_file_dialogs.h"
#include "platform/qt_prompter.h"
#include "platform/qt_settings_store.h"
#include "platform/signal_notifier.h"
#include "sim/sim_keyboard.h"
#include "sim/sim_state_keeper.h"
#include "storage/lang_text.h"
#include "ui/main/about_dlg.h"  // the window keeps its About dialog in a QPointer
#include "ui/main/tarnel_dlg.h"
#include "ui/main/window_platform.h"
#include "ui/skin/skin_failure.h"

namespace tarnel {
namespace {

constexpr int kCannotStartExitCode = 1;
const char kProgramName[] = "tarnel";

// What the main window asks of the platform: the desktop, detached programs, file dialogs, the
// end at once, and the listening side of the instance channel.
class ProgramWindowPlatform : public WindowPlatform {
public:
    ProgramWindowPlatform(const QString& runtimeDir, QtInstancePlatform& instance)
        : m_server(runtimeDir), m_instance(instance) {}

    void setDispatch(InstanceServer::Dispatch dispatch) { m_dispatch = std::move(dispatch); }
    void setDialogOwner(QWidget* owner) { m_owner = owner; }

    bool openUrl(const std::string& urlOrPath) override {
        const QString text = QString::fromStdString(urlOrPath);
        const QUrl url = text.startsWith('/') ? QUrl::fromLocalFile(text) : QUrl(text);
        return url.isValid() && QDesktopServices::openUrl(url);
    }
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingDir) override {
        QStringList args;
        for (const auto& a : arguments) args << QString::fromStdString(a);
        return QProcess::startDetached(QString::fromStdString(program), args,
                                       QString::fromStdString(workingDir));
    }
    std::optional<std::string> chooseOpenFile(const FileDialogRequest& request) override {
        return ChooseFile({request.filter, request.initialName, request.defaultSuffix, false}, m_owner);
    }
    std::optional<std::string> chooseSaveFile(const FileDialogRequest& request) override {
        return ChooseFile({request.filter, request.initialName, request.defaultSuffix, true}, m_owner);
    }
    // The socket and the lock go first, so the next start finds nothing of this one.
    void exitNow(int code) override {
        releaseInstance();
        std::fflush(nullptr);
        ::_exit(code);
    }
    void listenForRequests() override {
        if (m_server.isListening()) return;
        if (!m_server.listen([this](uint32_t message, uint32_t tag, uint32_t parameter) {
                if (m_dispatch) m_dispatch(message, tag, parameter);
            }))
            std::cerr << kProgramName << ": later starts cannot reach this one ("
                      << m_server.errorString().toStdString() << ")\n";  // the reason names the socket
    }
    void releaseInstance() override {
        m_server.close();
        m_instance.ReleaseInstanceLock();
    }

private:
    InstanceServer m_server;
    QtInstancePlatform& m_instance;
    InstanceServer::Dispatch m_dispatch;
    QWidget* m_owner = nullptr;
};

// The language id the system asks for, as the language table names languages.
uint32_t SystemLanguageId() {
    const QLocale locale = QLocale::system();
    if (locale.language() != QLocale::Chinese) return 0x0409;
    return locale.script() == QLocale::TraditionalChineseScript ? 0x0404 : 0x0804;
}

std::string ExecutablePath(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0 ? argv0 : kProgramName, ec);
    return exe.string();
}

// A private runtime folder of the fallback kind is made here, closed to others.
void MakeRuntimeDir(const UserDirs& dirs) {
    if (!dirs.runtimeNeedsCreating) return;
    std::error_code ec;
    std::filesystem::create_directories(dirs.runtimeDir, ec);
    ::chmod(dirs.runtimeDir.c_str(), 0700);
}

// Says why the program cannot go on: on stderr always, in a message box when windows can be
// shown.
void ReportStartFailure(const std::string& text) {
    std::cerr << kProgramName << ": " << text << '\n';
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox(QMessageBox::Critical, QStringLiteral("Tarnel"), QString::fromStdString(text))
            .exec();
}

// Qt ends the process when its windowing system cannot be reached; the user is told which
// facility was missing and the program ends with its own code instead of a crash.
void OnFatalWhileStarting(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtFatalMsg) {
        std::cerr << text.toStdString() << '\n';
        return;
    }
    std::cerr << kProgramName << ": the windowing system is unavailable: " << text.toStdString()
              << "\n(the command-line front end tarnelctl works without one)\n";
    std::fflush(nullptr);
    ::_exit(kCannotStartExitCode);
}

std::string MissingDisplay() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return {};  // chosen by the caller
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    return "no display: neither $DISPLAY nor $WAYLAND_DISPLAY is set (the command-line front end "
           "tarnelctl works without one)";
}

// On X, Qt hands a window's pixels to the server in shared memory, and before every paint it
// waits for the server to have read the last ones: a round trip, and the wake-up of a second
// thread, per frame. The window's only steady drawing is the lighting preview: a few thin rows of
// key lights twenty times a second, which cost less to send over the connection than that wait
// (about 0.3 points of a core less for the program, the X server unchanged). Full repaints (the
// window shown) are rare. A choice the user made in the environment stands. Qt reads the
// setting when it connects to the display (in QApplication's constructor); it is taken back
// after that, so that programs started from here keep their own default.
class PixelsOverTheConnection {
public:
    PixelsOverTheConnection() : m_ours(!qEnvironmentVariableIsSet(kName)) {
        if (m_ours) qputenv(kName, "1");
    }
    void connected() {
        if (m_ours) qunsetenv(kName);
        m_ours = false;
    }

private:
    static constexpr const char* kName = "QT_XCB_NO_MITSHM";
    bool m_ours;
};

}  // namespace

// What lives for the whole run, in the order it is built (and torn down in reverse).
struct CTarnelApp::Program {
    const ProgramOptions& options;
    const UserDirs& dirs;
    QtInstancePlatform& instance;
    AppContext context;
    std::unique_ptr<sim::SimKeyboard> simulator;
    sim::SimStateKeeper keeper;
    std::unique_ptr<HidBackend> system;
    std::unique_ptr<SignalNotifier> signalNotifier;
    std::unique_ptr<DeviceConnection> commandConnection, eventConnection;
    std::unique_ptr<CommandSet> commands;
    std::unique_ptr<QtSettingsStore> settings;
    std::unique_ptr<LangText> lang;
    std::unique_ptr<QtPrompter> prompter;
    std::unique_ptr<ProgramWindowPlatform> platform;
    std::unique_ptr<CTarnelDlg> window;
    int languageIndex = 0;

    Program(const ProgramOptions& o, const UserDirs& d, QtInstancePlatform& i)
        : options(o), dirs(d), instance(i) {}
    ~Program() {
        signalNotifier.reset();
        window.reset();  // stops the device threads: nothing writes to the keyboard after this
        if (simulator) simulator->setSettledObserver({});
    }

    // The simulated keyboard with its state file, or the system's HID access. 0 or an exit code.
    int openKeyboard(HidBackend*& backend) {
        if (!options.simulate) {
            system = MakeSystemBackend();
            backend = system.get();
            if (backend) return 0;
            ReportStartFailure("this build has no access to keyboards; try --simulate");
            return kCannotStartExitCode;
        }
        simulator = std::make_unique<sim::SimKeyboard>(*options.model);
        if (options.firmware) simulator->setFirmware(*options.firmware);
        backend = simulator.get();
        if (!options.statePath.empty()) {
            std::error_code ec;
            if (std::filesystem::exists(options.statePath, ec) &&
                (options.firmware || options.modelGiven))
                std::cerr << kProgramName << ": --model and --firmware shape a new simulated "
                          << "keyboard; '" << options.statePath
                          << "' already holds one, which is used as it was kept\n";
            std::string message;
            switch (keeper.open(options.statePath, *simulator, true, message)) {
            case sim::SimStateKeeper::Status::Ok: break;
            case sim::SimStateKeeper::Status::Busy:
                ReportStartFailure(message);
                return kCannotStartExitCode;
            case sim::SimStateKeeper::Status::Unusable:
                ReportStartFailure(message);
                return kUsageExitCode;
            }
            keeper.saveAfterEveryWriteGroup();
        }
        return 0;
    }

    // Signals, handled on the UI thread: a polite end (logout, Ctrl+C) runs the exit operation
    // like "/Kill"; in the demo SIGUSR1 unplugs the simulated keyboard and SIGUSR2 plugs it back.
    void catchSignals() {
        signalNotifier = std::make_unique<SignalNotifier>(
            std::initializer_list<int>{SIGTERM, SIGINT, SIGUSR1, SIGUSR2});
        QObject::connect(signalNotifier.get(), &SignalNotifier::raised, window.get(),
                         [this](int number) {
                             if (number == SIGTERM || number == SIGINT)
                                 window->Dispatch(static_cast<int>(kKillMessage), kKillTag);
                             else if (simulator && number == SIGUSR1)
                                 simulator->unplug();
                             else if (simulator && number == SIGUSR2)
                                 simulator->plug();
                         });
    }

    int run(const std::string& exePath, std::string dataRoot) {
        HidBackend* backend = nullptr;
        if (int rc = openKeyboard(backend)) return rc;
        context.paths = BuildAppPaths(exePath, dataRoot);
        SetUserDataPaths(context.paths, dirs.dataHome);
        settings = std::make_unique<QtSettingsStore>(QString::fromStdString(dirs.configHome));
        lang = std::make_unique<LangText>(context.paths.exeDir);
        languageIndex = GetLanguageIndex(*settings, SystemLanguageId());
        commandConnection = std::make_unique<DeviceConnection>(*backend);
        eventConnection = std::make_unique<DeviceConnection>(*backend);
        commands = std::make_unique<CommandSet>(*commandConnection, context.link);
        prompter = std::make_unique<QtPrompter>(*lang, [this] {
            return window ? window->windowEnv().languageIndex : languageIndex;
        });
        platform = std::make_unique<ProgramWindowPlatform>(QString::fromStdString(dirs.runtimeDir),
                                                           instance);
        TarnelDlgServices services{context,   *commandConnection, *eventConnection, *commands,
                                   *settings, *prompter,          *platform,        *lang,
                                   languageIndex};
        window = std::make_unique<CTarnelDlg>(services);
        // The window's background and mask are decoded when it is first shown: one that cannot
        // be decoded then ends the program as a missing one does at start, with its name.
        QObject::connect(
            window.get(), &CBaseDialog::skinFailed, window.get(),
            [](const QString& error) {
                ReportSkinFailure(error);
                QCoreApplication::exit(kSkinFailureExitCode);
            },
            Qt::QueuedConnection);
        platform->setDialogOwner(window.get());
        platform->setDispatch([this](uint32_t message, uint32_t tag, uint32_t parameter) {
            window->Dispatch(static_cast<int>(message), tag, parameter);
        });
        catchSignals();
        const int rc = window->Run();
        signalNotifier.reset();
        window.reset();  // the device threads have ended: the keyboard's memory is final
        saveSimulatorState();
        return rc;
    }

    // At the end the simulated keyboard's memory goes back into its state file (also after an
    // unplug: the simulated keyboard keeps its memory like the real one).
    void saveSimulatorState() {
        if (!simulator || !keeper.isOpen()) return;
        simulator->setSettledObserver({});
        std::string message;
        if (!keeper.save(message)) std::cerr << kProgramName << ": " << message << '\n';
    }
};

CTarnelApp::CTarnelApp(int& argc, char** argv) : m_argc(argc), m_argv(argv) {
    for (int i = 1; i < argc; ++i) m_args.emplace_back(argv[i]);
}

CTarnelApp::~CTarnelApp() = default;

int CTarnelApp::Run() {
    // 1. The command line, before anything else: --help and --version need no display.
    const ParsedProgramArguments parsed = ParseProgramArguments(m_args);
    const ProgramOptions& options = parsed.options;
    if (!parsed.error.empty()) {
        std::cerr << kProgramName << ": " << parsed.error << " (see " << kProgramName
                  << " --help)\n";
        return kUsageExitCode;
    }
    if (options.help) {
        std::cout << ProgramUsage(kProgramName);
        return 0;
    }
    if (options.version) {
        std::cout << ProgramVersion(kProgramName, BuildVersion());
        return 0;
    }
    // 2. Paths: the executable, the data root, the user's folders.
    const std::string exePath = ExecutablePath(m_argc > 0 ? m_argv[0] : nullptr);
    const std::string exeDir = std::filesystem::path(exePath).parent_path().string();
    const std::string dataRoot = FindDataRoot(exeDir, ProgramDataFallbacks());
    const UserDirs dirs = ResolveUserDirs(ProcessUserDirsEnv());
    MakeRuntimeDir(dirs);
    // 3. The single-instance rule: a hand-over to a running instance ends here, with nothing
    //    shown and nothing to clean up ("/Kill" and a second start need no display).
    QtInstancePlatform instance(QString::fromStdString(dirs.runtimeDir));
    const AppPaths early = BuildAppPaths(exePath, dataRoot);
    const InstanceDecision decision =
        ControlInstance(options, early.exeFileName, early.daemonPath, instance);
    if (!decision.goOn) {
        // The hand-over ends with 0 either way; a request that a running instance did not take
        // is worth a line (with no other instance, "/Kill" finds this process, which is silent).
        if (decision.peer != getpid() && !decision.peerAnswered)
            std::cerr << kProgramName << ": the running instance (process " << decision.peer
                      << ") did not take the request\n";
        return 0;
    }
    // 4. The windowing system: without one the user is told which facility is missing.
    if (std::string missing = MissingDisplay(); !missing.empty()) {
        std::cerr << kProgramName << ": " << missing << '\n';
        return kCannotStartExitCode;
    }
    PixelsOverTheConnection pixels;
    QtMessageHandler previous = qInstallMessageHandler(OnFatalWhileStarting);
    QApplication app(m_argc, m_argv);
    pixels.connected();
    qInstallMessageHandler(previous);
    QApplication::setApplicationName(kProgramName);
    QApplication::setApplicationDisplayName(QStringLiteral("Tarnel"));
    QApplication::setApplicationVersion(QString::fromStdString(BuildVersion()));
    // The launcher's id (org.tarnel.Tarnel.desktop): the desktop matches the window to the
    // launcher and shows its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tarnel.Tarnel"));
    // 5.-7. The window with everything it works with; its run; the shutdown in reverse.
    Program program(options, dirs, instance);
    program.context.noAutoOpen.store(decision.noAutoOpen);
    return program.run(exePath, dataRoot);
}

}  // namespace tarnel
