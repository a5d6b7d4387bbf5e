#include "ui/main/tarnel_dlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardPaths>
#include <QTimer>

#include "app/access_hint.h"
#include "app/app_context.h"
#include "app/connection_change.h"
#include "app/device_threads.h"
#include "app/profile_actions.h"
#include "devicelink/command_set.h"
#include "model/lighting_control.h"
#include "storage/lang_text.h"
#include "storage/user_light_file.h"
#include "ui/main/about_dlg.h"
#include "ui/main/busy_indicator.h"
#include "ui/main/firmware_check.h"
#include "ui/main/key_event_names.h"
#include "ui/main/keyboard_view.h"
#include "ui/main/main_pictures.h"
#include "ui/main/profile_bar.h"
#include "ui/main/tarnel_dlg_ports.h"
#include "ui/main/tray_icon.h"
#include "ui/main/window_bridge.h"
#include "ui/main/window_chrome.h"
#include "ui/main/window_commands.h"
#include "ui/main/window_platform.h"
#include "ui/skin/skin_failure.h"

namespace tarnel {

// The device threads with the connection change they call: started in dialog initialisation
// step 6, stopped by the exit operation. The discovery thread has a command set of its own, so
// the UI thread's transfer progress never runs on it.
struct CTarnelDlg::Runtime {
    Runtime(CTarnelDlg& window, const TarnelDlgServices& s)
        : commands(s.commandConnection, s.context.link),
          change(s.context, commands, *window.m_bridge),
          firstPass(change, window, !s.context.noAutoOpen.load()),
          threads(s.context, s.commandConnection, s.eventConnection, firstPass, *window.m_bridge) {}
    CommandSet commands;
    ConnectionChange change;
    FirstPassWatch firstPass;
    DeviceThreads threads;
};

namespace {
constexpr int kWebLinkLimit = 260;
constexpr const char* kEffectListName = "CONTROL_XGcombox";  // the lighting panel's effect list (1146)
constexpr int kDeferMs = 20;

bool DeferredDuringApply(WindowMessage m) {
    return m == WindowMessage::Prof || m == WindowMessage::Kill || m == WindowMessage::Open ||
           m == WindowMessage::CloseEditors || m == WindowMessage::ApplyPosted;
}
}  // namespace

CTarnelDlg::CTarnelDlg(const TarnelDlgServices& services, QWidget* parent)
    : CBaseDialog(parent, QString::fromStdString(services.context.paths.skinMainIni),
                  QString::fromStdString(services.context.paths.skinDir)),
      m_services(services),
      m_lightingControl(std::make_unique<LightingControl>(services.commands)),
      m_profilePort(std::make_unique<DlgProfilePort>(*this)),
      m_profileEnv(DlgWiring::MakeProfileEnv(*this, *m_profilePort)),
      m_env{services.context, services.commands, *m_lightingControl, *m_profileEnv, services.prompter,
            services.settings, services.lang, services.languageIndex},
      m_pictures(std::make_unique<MainPictures>()) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Parts in Tab order: the frame, the command column, the keyboard, the lighting panel.
    m_chrome = std::make_unique<WindowChrome>(*this, services.platform, *m_profileEnv);
    m_keys = std::make_unique<KeyboardView>(*this);
    m_profileBar = std::make_unique<ProfileBar>(*this, *m_keys, *m_lightingControl, services.settings);
    m_busy = std::make_unique<BusyIndicator>(*this);
    m_tray = std::make_unique<CTrayIcon>();
    m_bridge = std::make_unique<WindowBridge>(*this, *m_tray, DlgWiring::BridgeTargets(*this));
    m_firmware = std::make_unique<FirmwareCheck>(services.context, services.commands, services.commandConnection,
                                                 services.prompter, services.platform, [this] { OpenMainWindow(); });
    m_commands = std::make_unique<WindowCommands>(*this);
    m_lighting = MakeLightingPanel(m_env, *this);
    m_keyEditor = MakeKeyEditor(m_env, *this);
    m_profileDialogs = MakeProfileDialogs(m_env, *this);
    DlgWiring::ConnectParts(*this);
}

CTarnelDlg::~CTarnelDlg() { stopDeviceThreads(); }

AboutDlg* CTarnelDlg::aboutDialog() const { return m_about.data(); }
const std::string& CTarnelDlg::webLink() const { return m_services.context.paths.webLink; }
WindowPort& CTarnelDlg::windowPort() { return *m_bridge; }
EventObserver& CTarnelDlg::eventObserver() { return *m_bridge; }
ProfileWindowPort& CTarnelDlg::profileWindowPort() { return *m_profilePort; }
ProfileEnv& CTarnelDlg::profileEnv() { return *m_profileEnv; }

int CTarnelDlg::Run() {
    // The window hides rather than closes, and the About dialog may be the only window shown:
    // the program ends through the exit operation alone.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (!Initialise()) {
        stopDeviceThreads();
        ReportSkinFailure(initError());
        return kSkinFailureExitCode;
    }
    QEventLoop loop;
    m_loop = &loop;
    // The exit operation ends the loop with 0; an editor that cannot draw itself ends the
    // application with the skin failure's code, which the program must return.
    const int code = m_exiting ? 0 : loop.exec();
    m_loop = nullptr;
    return code;
}

bool CTarnelDlg::fail(const QString& error) {
    // CBaseDialog keeps the text it was given by the picture loader; others are set here.
    stopDeviceThreads();
    m_initError = error;
    return false;
}

bool CTarnelDlg::OnInitDialog() {
    const AppPaths& paths = m_services.context.paths;
    const QString skinDir = QString::fromStdString(paths.skinDir);
    if (!CBaseDialog::OnInitDialog()) return false;                        // 1
    auto* about = new QAction(QStringLiteral("&About..."), this);         // 2: the window's own menu
    connect(about, &QAction::triggered, this, &CTarnelDlg::OpenAbout);
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    QString error;
    if (!m_tray->LoadIcons(skinDir, &error)) return fail(error);
    setWindowIcon(m_tray->icon(kTrayIconDisconnected));                  // 3
    m_services.context.link.activeProfileCache.store(-1);                 // 4 (5: drawn opaque)
    m_runtime = std::make_unique<Runtime>(*this, m_services);             // 6
    m_runtime->threads.start();
    CreateDefault(m_services.context);                                    // 7, 8
    SetApplyPending(0);                                                   // 9
    if (SkinStatus s = m_pictures->Check(skinDir); !s.ok) return fail(s.error);  // 10: decoded when drawn
    std::string link = skinReader()("SCREEN", "Link");              // 11
    m_services.context.paths.webLink = link.empty() ? kDefaultWebLink : link.substr(0, kWebLinkLimit);
    m_keys->Setup(paths.skinMainIni, *m_pictures);                         // 12
    m_profileBar->Setup(paths.skinMainIni, *m_pictures);
    m_chrome->Setup(paths.skinMainIni, *m_pictures, paths.helpDir, paths.webLink);
    if (SkinStatus s = m_busy->Setup(paths.skinMainIni, skinDir); !s.ok) return fail(s.error);
    DlgWiring::EnsureUserData(m_services.context.paths);                              // 13
    if (!m_lighting->Setup())                                              // 14
        return fail(QStringLiteral("A picture of the lighting panel could not be loaded from \"%1\"").arg(skinDir));
    if (QWidget* effects = findChild<QWidget*>(QString::fromLatin1(kEffectListName))) effects->installEventFilter(this);
    setWindowTitle(QString::fromStdString(m_services.lang.Text("MAIN_CAPTION", m_services.languageIndex)));  // 15
    setAccessibleName(windowTitle());
    m_services.platform.listenForRequests();
    m_keyEventNames = KeyEventNames();                                     // 16
    m_tray->CreateTray(QString::fromStdString(m_services.lang.Text("KEYBOARD_TRAY_DESC", m_services.languageIndex)),
                       kTrayIconDisconnected);                             // 17
    Post(static_cast<int>(WindowMessage::Init), kTagInit.value);           // 18
    Dispatch(WindowMessage::Lang, kTagLang, m_services.languageIndex);    // 19
    m_lighting->SetWindowVisible(false);                                   // 20: the preview waits for a showing
    DlgWiring::SetTabOrder(*this);
    return true;                                                           // 21: never shown until asked
}

bool CTarnelDlg::Dispatch(int message, std::uint32_t tag, std::intptr_t parameter) {
    if (m_exiting) return false;
    const auto which = static_cast<WindowMessage>(message);
    if (ExpectedTag(which).value != tag) return false;
    if (m_commands->applying() && DeferredDuringApply(which)) {
        // A message box inside Apply runs events: what would replace the image or end the
        // program waits until the write is done.
        QTimer::singleShot(kDeferMs, this, [this, message, tag, parameter] { Dispatch(message, tag, parameter); });
        return true;
    }
    switch (which) {
    case WindowMessage::Open: m_firmware->OnOpenRequest(); return true;
    case WindowMessage::Kill: ExitOperation(); return true;
    case WindowMessage::Init: HideWindow(); return true;
    case WindowMessage::Prof: reloadProfile(); return true;
    case WindowMessage::CloseEditors: closeEditors(); return true;
    case WindowMessage::Lang: setCaptions(static_cast<int>(parameter)); return true;
    case WindowMessage::ApplyPosted: Apply(); return true;
    case WindowMessage::TrayCallback:
        m_tray->Activated(static_cast<QSystemTrayIcon::ActivationReason>(parameter));
        return true;
    case WindowMessage::SliderNotify: return false;  // the lighting panel's sliders report to it directly
    }
    return false;
}

void CTarnelDlg::Post(int message, std::uint32_t tag, std::intptr_t parameter) {
    QMetaObject::invokeMethod(this, [this, message, tag, parameter] { Dispatch(message, tag, parameter); },
                              Qt::QueuedConnection);
}

void CTarnelDlg::Apply() { m_commands->Apply(); }
void CTarnelDlg::OnKeyClicked(int controlId) { m_commands->KeyClicked(controlId); }
void CTarnelDlg::reloadProfile() { m_commands->Reload(); }

void CTarnelDlg::OpenMainWindow() {
    if (!m_services.context.uiConnected.load()) {
        promptNoKeyboard();
        return;
    }
    // Shown, the window has a taskbar button; hidden in the tray it has none.
    setWindowFlag(Qt::Tool, false);
    showNormal();
    raise();
    activateWindow();
}

void CTarnelDlg::promptNoKeyboard() {
    const std::string refused = m_runtime ? m_runtime->threads.discovery().refusedNode() : std::string();
    if (refused.empty())
        m_services.prompter.ask(kNoDevicePromptKey, PromptButtons::Ok);
    else
        m_services.prompter.ask(kNoAccessPromptKey, PromptButtons::Ok, PromptIcon::Warning,
                                {KeyboardAccessHint(refused, "\n")});
}

void CTarnelDlg::HideWindow() {
    hide();
    setWindowFlag(Qt::Tool, true);
}

void CTarnelDlg::OpenAbout() {
    if (m_about) return;
    m_about = new AboutDlg(nullptr, m_services.lang, m_services.platform, webLink(),
                           QDir(QString::fromStdString(m_services.context.paths.skinDir)).filePath(QStringLiteral("tarnel.png")));
    m_about->setAttribute(Qt::WA_DeleteOnClose);
    m_about->SetLanguage(m_services.languageIndex);
    m_about->show();
}

void CTarnelDlg::closeEditors() {
    // 0x4753 is the keyboard's removal: the lighting controls write nothing until it is back.
    m_lighting->SetConnected(false);
    if (m_about) m_about->reject();
    m_profileDialogs->CloseAll();
    m_keyEditor->Close();
    if (QWidget* effects = findChild<QWidget*>(QString::fromLatin1(kEffectListName))) effects->setFocus();
    setFocus();
}

void CTarnelDlg::setCaptions(int languageIndex) {
    m_services.languageIndex = languageIndex;
    m_env.languageIndex = languageIndex;
    if (m_about) m_about->SetLanguage(languageIndex);
    m_keyEditor->SetLanguage(languageIndex);
    m_chrome->SetCaptions(m_services.lang, languageIndex);
    m_lighting->SetLanguage(languageIndex);
    m_profileBar->SetCaptions(m_services.lang, languageIndex);
    m_keys->SetCaptions(m_services.lang, languageIndex);
    m_busy->picture()->setAccessibleName(QString::fromStdString(m_services.lang.Text("MAIN_BUSY_NAME", languageIndex)));
}

void CTarnelDlg::ExitOperation() {
    if (m_exiting) return;
    if (m_commands->applying()) {  // reached from a message box inside Apply: after the write
        QTimer::singleShot(kDeferMs, this, &CTarnelDlg::ExitOperation);
        return;
    }
    HideWindow();                                   // 1
    closeEditors();                                 // 2
    m_services.platform.releaseInstance();          // 3
    m_keyEventNames.clear();                        // 4
    m_tray->RemoveTray();                           // 5
    SetApplyPending(0);                             // 6
    m_exiting = true;
    stopDeviceThreads();
    {
        std::lock_guard<std::recursive_mutex> data(m_services.context.dataLock);  // 7
        m_services.context.profileImage = ProfileImage{};
        std::lock_guard<std::recursive_mutex> applied(m_services.context.appliedLock);  // 8
        m_services.context.appliedImage = AppliedSnapshot{};
    }
    if (m_loop) m_loop->quit();                     // 9
}

void CTarnelDlg::stopDeviceThreads() {
    if (!m_runtime) return;
    m_runtime->threads.shutdown([this] { m_bridge->Cancel(); });
    m_runtime.reset();
}

void CTarnelDlg::startOneShotTimer(int id) {
    if (id == static_cast<int>(WindowTimer::ReloadLighting))
        QTimer::singleShot(0, this, [this] { if (!m_exiting) m_lighting->LightingAnnounced(); });
    else if (id == static_cast<int>(WindowTimer::ResetUserLighting))
        QTimer::singleShot(0, this, [this] { if (!m_exiting) m_lighting->ResetUserLighting(); });
}

void CTarnelDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: event->accept(); return;  // neither applies nor hides
    case Qt::Key_F1: m_chrome->OpenHelp(); event->accept(); return;
    default: CBaseDialog::keyPressEvent(event);
    }
}

// The buttons' state pictures, the lighting panel's and the busy picture's are decoded with the
// background, the first time the window is drawn (shown or grabbed), so a program that stays in
// the tray never holds them. One that cannot be decoded ends the program with its name, as at
// start. Each part decodes once, so a showing after a failure takes up what is left.
SkinStatus CTarnelDlg::LoadOwnPictures() {
    if (!m_pictures->decoded()) {
        if (SkinStatus s = m_pictures->Decode(); !s.ok) return s;
        m_keys->ShowPictures();
        m_keys->ShowNames();
        m_profileBar->ShowPictures(*m_pictures);
        m_chrome->ShowPictures(*m_pictures);
    }
    QString error;
    if (!m_lighting->ShowPictures(error)) return {false, error};
    return m_busy->ShowPictures();
}

bool CTarnelDlg::eventFilter(QObject* watched, QEvent* event) {
    // The effect list writes the keyboard at every change: arrow keys do not step through it
    // (its list still opens with F4 and is walked with the arrows there).
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right) return true;
    }
    return CBaseDialog::eventFilter(watched, event);
}

void CTarnelDlg::keyReleaseEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        event->accept();
        return;
    }
    CBaseDialog::keyReleaseEvent(event);
}

void CTarnelDlg::closeEvent(QCloseEvent* event) {
    // The window's close request is its cancel action: it only hides.
    event->ignore();
    HideWindow();
}

void CTarnelDlg::showEvent(QShowEvent* event) {
    CBaseDialog::showEvent(event);
    m_lighting->SetWindowVisible(!isMinimized());
}

void CTarnelDlg::hideEvent(QHideEvent* event) {
    CBaseDialog::hideEvent(event);
    m_lighting->SetWindowVisible(false);
}

void CTarnelDlg::changeEvent(QEvent* event) {
    CBaseDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) m_lighting->SetWindowVisible(isVisible() && !isMinimized());
}

}  // namespace tarnel
