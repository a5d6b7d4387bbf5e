// The wiring of the main window: its parts' signals, the device threads' targets, the profile
// store's environment, the user data folder and the Tab order.
#include <QDir>
#include <QStandardPaths>
#include <algorithm>

#include "app/app_context.h"
#include "app/profile_actions.h"
#include "common/prompter.h"
#include "storage/lang_text.h"
#include "storage/user_light_file.h"
#include "ui/main/firmware_check.h"
#include "ui/main/about_dlg.h"
#include "ui/main/keyboard_view.h"
#include "ui/main/profile_bar.h"
#include "ui/main/tarnel_dlg.h"
#include "ui/main/tarnel_dlg_ports.h"
#include "ui/main/tray_icon.h"
#include "ui/main/window_chrome.h"
#include "ui/main/window_commands.h"
#include "ui/skin/png_button.h"

namespace tarnel {

void FirstPassWatch::onConnectionChanged(int state) {
    // first is computed before m_seenFirst is set, so only the very first report can lead to the
    // prompt. Later reports pass straight through, even when their state is 0.
    const bool first = !m_seenFirst;
    m_seenFirst = true;
    // The report is forwarded before the check, so the connection change sees every report, the
    // first one included.
    m_next.onConnectionChanged(state);
    if (first && state == 0 && m_startedByUser) {
        CTarnelDlg* window = &m_window;
        // This runs on the discovery thread. The queued invokeMethod moves the prompt onto the
        // window's own thread instead of showing it from the caller.
        QMetaObject::invokeMethod(window, [window] { DlgWiring::NoDeviceAtStart(*window); }, Qt::QueuedConnection);
    }
}

void DlgWiring::NoDeviceAtStart(CTarnelDlg& window) {
    // With a tray icon the user sees that the program runs; without one, this is the only sign.
    if (window.exiting() || window.tray().created()) return;
    window.promptNoKeyboard();
}

std::unique_ptr<ProfileEnv> DlgWiring::MakeProfileEnv(CTarnelDlg& window, ProfileWindowPort& port) {
    const TarnelDlgServices& s = window.m_services;
    AppContext& context = s.context;
    // The trailing members start empty. lang and ensureUserFiles are filled in below.
    auto env = std::unique_ptr<ProfileEnv>(new ProfileEnv{context, s.commands, s.prompter, port, {}, {}, {}});
    // languageIndex is read at each call, so a later change of language is seen without rebuilding
    // the environment. The capture by reference relies on the window outliving the environment it
    // owns.
    env->lang = [&window](std::string_view key) {
        return window.m_services.lang.Text(key, window.m_services.languageIndex);
    };
    // The context is captured by reference, so the paths EnsureUserData fills in are written back
    // into the shared AppContext.
    env->ensureUserFiles = [&context] { EnsureUserData(context.paths); };
    return env;
}

WindowBridgeTargets DlgWiring::BridgeTargets(CTarnelDlg& w) {
    WindowBridgeTargets t;
    // These targets go through Dispatch with their own tags, so they pass the same tag check as
    // posted messages.
    t.reloadProfile = [&w] { w.Dispatch(WindowMessage::Prof, kTagProf); };
    t.closeEditors = [&w] { w.Dispatch(WindowMessage::CloseEditors, kTagNone); };
    // A hide that arrives while the exit operation runs is dropped.
    t.hideWindow = [&w] { if (!w.exiting()) w.HideWindow(); };
    t.open = [&w] { w.Dispatch(WindowMessage::Open, kTagOpen); };
    t.message = [&w](const std::string& key) { w.m_services.prompter.ask(key, PromptButtons::Ok); };
    t.startTimer = [&w](int id) { w.startOneShotTimer(id); };
    return t;
}

void DlgWiring::ConnectParts(CTarnelDlg& w) {
    QObject::connect(w.m_keys.get(), &KeyboardView::keyClicked, &w, &CTarnelDlg::OnKeyClicked);
    ProfileBar* bar = w.m_profileBar.get();
    // A profile click goes to the command set's ChooseProfile instead of being handled by the bar
    // itself.
    QObject::connect(bar, &ProfileBar::profileClicked, &w, [&w](int p) { w.m_commands->ChooseProfile(p); });
    QObject::connect(bar, &ProfileBar::applyClicked, &w, &CTarnelDlg::Apply);
    QObject::connect(bar, &ProfileBar::okClicked, &w, [&w] {
        // Apply runs before the hide, so the changes are sent while the window is still shown.
        w.Apply();
        w.HideWindow();
    });
    QObject::connect(bar, &ProfileBar::cancelClicked, &w, &CTarnelDlg::HideWindow);
    QObject::connect(bar, &ProfileBar::defaultClicked, &w, [&w] { w.m_commands->Default(); });
    QObject::connect(bar, &ProfileBar::managerClicked, &w, [&w] { w.m_profileDialogs->OpenProfileManager(); });
    QObject::connect(bar, &ProfileBar::macroClicked, &w, [&w] { w.m_keyEditor->OpenForKey(kMacroOnlyControl); });
    QObject::connect(bar, &ProfileBar::magicFnClicked, &w, [&w] { w.m_profileDialogs->OpenMagicFn(); });
    // The chrome's close button ends the program through the exit operation, unlike Cancel, which
    // only hides the window.
    QObject::connect(w.m_chrome.get(), &WindowChrome::closeClicked, &w, &CTarnelDlg::ExitOperation);
    // An import clears the block: an empty reason means Apply is allowed again.
    QObject::connect(w.m_chrome.get(), &WindowChrome::imported, &w, [&w] { w.SetApplyBlocked({}); });
    CTrayIcon* tray = w.m_tray.get();
    QObject::connect(tray, &CTrayIcon::openRequested, &w, &CTarnelDlg::OpenMainWindow);
    QObject::connect(tray, &CTrayIcon::aboutRequested, &w, &CTarnelDlg::OpenAbout);
    QObject::connect(tray, &CTrayIcon::exitRequested, &w, &CTarnelDlg::ExitOperation);
    // A tray icon decoded at its first showing fails as the window's own pictures do.
    QObject::connect(tray, &CTrayIcon::pictureFailed, &w, [&w](const QString& error) {
        // The error is stored so that initError() reports it ahead of skinError(), and then it is
        // signalled just as a failing skin picture would be.
        w.m_initError = error;
        emit w.skinFailed(error);
    });
}

void DlgWiring::EnsureUserData(AppPaths& paths) {
    // An empty userDataDir is filled from the platform's generic data location. A folder that is
    // already set is kept.
    if (paths.userDataDir.empty())
        SetUserDataPaths(paths, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString());
    UserLightFiles(paths.userDataDir, paths.userLightPrefix, paths.lightTemplatePrefix).EnsureUserFiles();
}

void DlgWiring::SetTabOrder(CTarnelDlg& w) {
    std::vector<QWidget*> order;
    auto add = [&order](QWidget* widget) {
        // Only widgets that exist and accept Tab focus join the order. Missing buttons are skipped
        // silently.
        if (widget && (widget->focusPolicy() & Qt::TabFocus)) order.push_back(widget);
    };
    for (int id : {kMenuControl, kHelpControl, kMinimiseControl, kCloseControl}) add(w.m_chrome->Button(id));
    // The three profile buttons use consecutive ids starting at kProfile1Control.
    for (int id : {int(kProfile1Control), kProfile1Control + 1, kProfile1Control + 2, int(kProfileManagerControl),
                   int(kMacroControl), int(kMagicFnControl), int(kDefaultControl)})
        add(w.m_profileBar->Button(id));
    for (int id : kReportRateControls) add(w.m_profileBar->Button(id));
    add(w.m_profileBar->Button(kFlipLeftControl));
    add(w.m_profileBar->Button(kFlipRightControl));
    for (int id : w.m_keys->keyControls()) add(w.m_keys->Button(id));
    for (int i = 0; i < kDControlCount; ++i) add(w.m_keys->Button(kFirstDControl + i));
    const std::vector<QWidget*> actions = {w.m_profileBar->Button(kApplyControl), w.m_profileBar->Button(kOkControl),
                                           w.m_profileBar->Button(kCancelControl)};
    // The lighting panel's controls, in the order it made them, come before the actions.
    const std::vector<QWidget*> mine(order.begin(), order.end());
    // Any direct child that is not yet listed and is not an action button is taken as the lighting
    // panel's, in findChildren order. Top-level windows are skipped.
    for (QWidget* child : w.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const bool known = std::find(mine.begin(), mine.end(), child) != mine.end() ||
                           std::find(actions.begin(), actions.end(), child) != actions.end();
        if (!known && !child->isWindow()) add(child);
    }
    for (int id : {kWebLinkControl, kSiteControl, kSocialControl1, kSocialControl2}) add(w.m_chrome->Button(id));
    for (QWidget* a : actions) add(a);
    // Consecutive pairs are chained. For example, the order A, B, C gives setTabOrder(A,B) and
    // then setTabOrder(B,C). Fewer than two widgets makes no calls.
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace tarnel
