// What the main window's commands do: Apply (with the busy picture), the default command, the
// profile choice, the key click, and the reload when the keyboard connects. Each runs the same
// operations the command-line front end uses (app/profile_actions.h, LightingControl).
#pragma once
#include <string>

namespace tarnel {

class CTarnelDlg;

// The language key of the message that refuses Apply while the image is the default stand-in
// for a keyboard whose assignments could not be read.
inline constexpr const char* kApplyRefusedKey = "MAIN_APPLY_LOAD_FAILED";
inline constexpr const char* kDefaultPromptKey = "MAIN_PROMPT_DEFAULT";
inline constexpr int kMacroOnlyControl = 1143;  // the editor's macro-only mode

class WindowCommands {
public:
    explicit WindowCommands(CTarnelDlg& window) : m_window(window) {}

    // Apply: the busy picture shows, the pending changes (if any) are written, the picture hides
    // again. Refused with a message while the load at connection has failed.
    void Apply();
    // The default command: asks, clears the key assignments of the active profile, restores the
    // lighting defaults in the lighting view, shows report rate 1 and applies.
    void Default();
    // Profile button p: the window shows profile p; the keyboard switches to it unless it is
    // already the active one.
    void ChooseProfile(int profile);
    // A key button clicked.
    void KeyClicked(int controlId);
    // True while Apply writes the keyboard (a message box inside it may run other events).
    bool applying() const { return m_applying; }
    // 'PROF': load the image from the keyboard, sync the profile buttons, refresh the lighting.
    void Reload();

private:
    CTarnelDlg& m_window;
    bool m_applying = false;
};

}  // namespace tarnel
