// The profile manager and the Magic-FN dialog behind the main window's port.
#include <QPointer>
#include <cstdlib>

#include "ui/editors/magic_fn_dlg.h"
#include "ui/editors/profile_dlg.h"
#include "ui/editors/profile_dlg_files.h"
#include "ui/editors/profile_dlg_port.h"
#include "ui/skin/skin_failure.h"

namespace tarnel {

void EndForSkinFailure(const QString& error) {
    ReportSkinFailure(error);
    // The window cannot be drawn, and the modal loops around it cannot be left in order from
    // here: the program ends at once, as a missing picture of any window does.
    std::_Exit(kSkinFailureExitCode);
}

ProfileDialogs::ProfileDialogs(WindowEnv& env, MainWindowPort& window, ProfileDialogsOptions options)
    : m_env(env), m_window(window), m_files(options.files), m_onSkinFailure(std::move(options.onSkinFailure)) {
    if (!m_files) {
        m_ownFiles = std::make_unique<QtProfileFileDialogs>(window.mainWidget());
        m_files = m_ownFiles.get();
    }
    if (!m_onSkinFailure) m_onSkinFailure = EndForSkinFailure;
}

ProfileDialogs::~ProfileDialogs() = default;

CTarnel_DlgProfile& ProfileDialogs::manager() {
    if (!m_manager) m_manager = std::make_unique<CTarnel_DlgProfile>(m_env, m_window, *m_files, m_window.mainWidget());
    return *m_manager;
}

CTarnel_DlgUpdate& ProfileDialogs::magicFn() {
    if (!m_magicFn) m_magicFn = std::make_unique<CTarnel_DlgUpdate>(m_env, m_window.mainWidget());
    return *m_magicFn;
}

void ProfileDialogs::OpenProfileManager() {
    CTarnel_DlgProfile& dialog = manager();
    if (dialog.openCount() > 0) return;
    if (dialog.exec() == CBaseDialog::kSkinFailed) m_onSkinFailure(dialog.initError());
}

void ProfileDialogs::OpenMagicFn() {
    CTarnel_DlgUpdate& dialog = magicFn();
    if (dialog.isVisible()) return;
    if (dialog.exec() == CBaseDialog::kSkinFailed) m_onSkinFailure(dialog.initError());
}

bool ProfileDialogs::managerOpen() const {
    return m_manager && m_manager->openCount() > 0;
}

void ProfileDialogs::CheckManagerRow(int row) {
    if (m_manager) m_manager->CheckRow(row);
}

bool ProfileDialogs::managerPending() const {
    return managerOpen() && m_manager->pendingChanges();
}

void ProfileDialogs::CloseAll() {
    if (m_manager) m_manager->CloseIfOpen();
    if (m_magicFn && m_magicFn->isVisible()) m_magicFn->reject();
}

std::unique_ptr<ProfileDialogsPort> MakeProfileDialogs(WindowEnv& env, MainWindowPort& window) {
    return std::make_unique<ProfileDialogs>(env, window);
}

}  // namespace tarnel
