// The main window's side of the ports: MainWindowPort and KeyButtonPort of CTarnelDlg, and the
// profile store's ProfileWindowPort.
#include <QRect>
#include <mutex>

#include "app/app_context.h"
#include "app/profile_actions.h"
#include "devicelink/command_set.h"
#include "model/key_action_text.h"
#include "model/lighting_control.h"
#include "model/macro_record.h"
#include "ui/main/about_dlg.h"
#include "ui/main/keyboard_view.h"
#include "ui/skin/png_button.h"
#include "ui/main/profile_bar.h"
#include "ui/main/tarnel_dlg.h"
#include "ui/main/tarnel_dlg_ports.h"

namespace tarnel {

// Any nonzero value counts as pending. The flag and the profile bar's Apply button are set
// together here, so markClean and markPending from the profile store both pass through this one
// place.
void CTarnelDlg::SetApplyPending(int pending) {
    m_applyPending = pending != 0;
    m_profileBar->EnableApply(m_applyPending);
}

CPngButton* CTarnelDlg::KeyButton(int controlId) { return m_keys->KeyButton(controlId); }

void CTarnelDlg::SetKeyButtonAssignment(int controlId, bool assigned, const std::string& text) {
    m_keys->SetAssignment(controlId, assigned, QString::fromStdString(text));
}

void CTarnelDlg::RefreshKeyButtons() {
    // The recursive lock lets a caller that already holds dataLock call this method. The image
    // stays locked across the macro decoding and the active-profile query. Wherever both locks are
    // taken, dataLock comes before the transaction lock.
    std::lock_guard<std::recursive_mutex> data(m_services.context.dataLock);  // dataLock -> transaction lock
    const ProfileImage& image = m_services.context.profileImage;
    // The macro names are rebuilt from the image's raw blocks on each refresh, so RefreshButtons
    // can label the keys that are assigned to macros.
    const MacroList macros = MacroListOfBlocks(image.macroBlocks, image.macroCount);
    RefreshButtons(*this, image.keyArea(), m_services.commands.GetActiveProfile(), m_profileEnv->lang,
                   MacroNamesOf(macros));
}

void CTarnelDlg::RepaintKeys() {
    // The colours are those the lighting control holds for the profile the link reports as
    // current. That value is read with an atomic load because it is shared through the link.
    m_keys->PaintKeys(m_lightingControl->keyColors(m_services.context.link.currentProfile.load()));
}

void CTarnelDlg::ResetKeyButtons() { m_keys->ResetKeys(); }

void CTarnelDlg::ShowKeyColor(int controlId, unsigned colour) {
    // FlushLights runs only when SetLight returns true, so a call that SetLight rejects repaints
    // nothing.
    if (m_keys->SetLight(controlId, colour)) m_keys->FlushLights();
}

// A preview frame: every colour first, then one repaint of the strips that changed.
void CTarnelDlg::ShowKeyColors(const KeyColour* keys, int count) {
    // SetLight's result is ignored here. A frame always ends in exactly one FlushLights, even when
    // count is zero.
    for (int i = 0; i < count; ++i) m_keys->SetLight(keys[i].controlId, keys[i].colour);
    m_keys->FlushLights();
}

void CTarnelDlg::ShowReportRate(int choice) { m_profileBar->ShowReportRate(choice); }

void CTarnelDlg::SyncProfileButtons() {
    const int active = m_services.commands.GetActiveProfile();
    // Only profiles 0..2 are taken. Any other answer, such as -1, leaves both the profile bar and
    // currentProfile untouched.
    if (active < 0 || active > 2) return;
    m_profileBar->CheckProfile(active);
    // The value is stored after the bar is checked, so a later RepaintKeys reads this profile's
    // colours.
    m_services.context.link.currentProfile.store(active);
}

void CTarnelDlg::ShowActiveProfileName() { tarnel::ShowActiveProfileName(*m_profileEnv); }

bool CTarnelDlg::ReloadProfile() {
    // This always reports true. A failed load is not returned to the profile manager.
    reloadProfile();
    return true;
}

bool DlgProfilePort::keyEditorOpen() const { return m_window.keyEditor().isOpen(); }

// Changes count as unapplied when either the window's Apply flag is set or the profile manager
// holds pending changes of its own.
bool DlgProfilePort::hasUnappliedChanges() const {
    return m_window.IsApplyPending() || m_window.profileDialogs().managerPending();
}

bool DlgProfilePort::runApplyCommand() {
    // Apply gives no result, so the store always sees success.
    m_window.Apply();
    return true;
}

void DlgProfilePort::markClean() { m_window.SetApplyPending(0); }

void DlgProfilePort::markPending() { m_window.SetApplyPending(1); }

void DlgProfilePort::refreshKeyButtons() { m_window.RefreshKeyButtons(); }

bool DlgProfilePort::managerOpen() const { return m_window.profileDialogs().managerOpen(); }

void DlgProfilePort::checkManagerRow(int row) { m_window.profileDialogs().CheckManagerRow(row); }

void DlgProfilePort::setProfileButton(const std::string& caption, const std::string& tooltip) {
    m_window.profileBar().SetProfileName(QString::fromStdString(caption), QString::fromStdString(tooltip));
}

}  // namespace tarnel
