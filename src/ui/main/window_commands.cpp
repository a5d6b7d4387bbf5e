#include "ui/main/window_commands.h"

#include <mutex>

#include "app/app_context.h"
#include "app/profile_actions.h"
#include "common/prompter.h"
#include "devicelink/command_set.h"
#include "model/key_action_text.h"
#include "model/key_table.h"
#include "ui/main/busy_indicator.h"
#include "ui/main/about_dlg.h"
#include "ui/main/keyboard_view.h"
#include "ui/main/profile_bar.h"
#include "ui/main/tarnel_dlg.h"

namespace tarnel {

void WindowCommands::Apply() {
    TarnelDlgServices const& s = m_window.services();
    if (!m_window.applyBlockedReason().empty()) {
        s.prompter.ask(m_window.applyBlockedReason(), PromptButtons::Ok, PromptIcon::Warning);
        return;
    }
    if (m_applying) return;
    m_applying = true;
    BusyIndicator& busy = m_window.busy();
    busy.Start();
    // The transfer's progress keeps the picture moving while this thread writes.
    s.commands.setChunkProgress([&busy](int, int) { busy.Pump(); });
    ApplyChanges(m_window.profileEnv());  // marks the window clean when the write succeeded
    s.commands.setChunkProgress({});
    busy.Stop();
    m_applying = false;
}

void WindowCommands::Default() {
    TarnelDlgServices const& s = m_window.services();
    if (s.prompter.ask(kDefaultPromptKey, PromptButtons::YesNo, PromptIcon::Question) != PromptAnswer::Yes) return;
    {
        std::lock_guard<std::recursive_mutex> data(s.context.dataLock);
        const int bank = s.commands.GetActiveProfile();
        const std::span<uint8_t> keys = s.context.profileImage.keyArea();
        ClearButtonAssignments(m_window, keys, bank, m_window.profileEnv().lang);
    }
    if (m_window.lightingPanel().lightingView()) m_window.lightingPanel().RestoreLightingDefaults();
    m_window.ShowReportRate(0);
    Apply();
}

void WindowCommands::ChooseProfile(int profile) {
    TarnelDlgServices const& s = m_window.services();
    const int previous = s.context.link.currentProfile.load();
    s.context.link.currentProfile.store(profile);
    m_window.lightingPanel().ProfileChosen(profile);
    if (s.commands.GetActiveProfile() == profile) return;  // the buttons stay as they are
    if (SwitchSlot(m_window.profileEnv(), profile) != 1) {
        // Refused (the key editor is open): the window goes back to the profile its buttons
        // show, so lighting changes do not land in a profile the user did not see chosen.
        s.context.link.currentProfile.store(previous);
        m_window.lightingPanel().ProfileChosen(previous);
        return;
    }
    m_window.profileBar().CheckProfile(profile);
}

void WindowCommands::KeyClicked(int controlId) {
    const bool gKey = gKeyNumberOfControl(controlId) != 0;
    const bool fn = controlId == kFnControl;
    const bool matrix = !gKey && !fn && keyIdOfControl(controlId) != 0;
    LightingPanelPort& lighting = m_window.lightingPanel();
    if (lighting.lightingView() && (matrix || fn)) {
        lighting.PaintKey(controlId);
        return;
    }
    if (gKey || matrix) m_window.keyEditor().OpenForKey(controlId);
    // Fn outside the lighting view and the D buttons open nothing.
}

void WindowCommands::Reload() {
    ProfileEnv& env = m_window.profileEnv();
    const bool loaded = LoadFromKeyboard(env, false);
    // A default image standing in for tables that could not be read must never be applied.
    m_window.SetApplyBlocked(loaded ? std::string() : std::string(kApplyRefusedKey));
    m_window.SetApplyPending(0);
    m_window.SyncProfileButtons();
    ShowActiveProfileName(env);
    m_window.lightingPanel().SetConnected(true);
    m_window.lightingPanel().Reloaded();
}

}  // namespace tarnel
