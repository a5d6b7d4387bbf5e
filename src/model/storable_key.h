// Whether the keyboard can hold what the tool is about to give it. An assignment or a macro step
// whose key has no code of its own would be written as "no code" (02 02 00, or a 00 00 00 step):
// the key goes dead, or the step plays nothing, while the tool shows the choice as made. The key
// editor, the macro recorder and tarnelctl all ask this one check before they accept a choice.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "model/key_action.h"

namespace tarnel {

enum class StorableProblem : uint8_t {
    None,
    NotAKey,            // key id 0, a G-key id or a number with no row in the key table
    NoKeyCode,          // a key the keyboard has no code for (Copy, Double Click, Sys Req, F13...)
    SystemKeyAsAction,  // Power, Sleep, Wake: the keyboard takes them as macro steps only
    MouseAsMacroStep,   // mouse buttons and wheel steps: as key assignments only
    NoSuchMedia,        // a media index past the 18 media choices
    NoSuchFunction,     // a keyboard function number a byte cannot hold
    KeptOnComputer,     // run-program and text records: the keyboard is given nothing
};

// The reason a record would give its key no code of its own; None when the keyboard stores it.
// KindDefault, KindDisabled, macros (by id: the list decides), stop-macro and Kind29 are fine.
StorableProblem assignmentProblem(const KeyAction& action);
// The same for one macro step's key. Key id 0 ("no key", a pure pause) is fine: it is written
// and read back as it stands.
StorableProblem macroStepProblem(uint16_t keyId);

// The reason in English, one clause for messages ("the keyboard has no code for this key").
std::string_view storableProblemText(StorableProblem problem);

// The position (0-based) of the keyboard's matrix whose factory code names the key, or -1 when
// the key has no position on this keyboard (a media key, a mouse button, Power on a keyboard
// without such a key): an assignment to it would change nothing the keyboard uses.
int positionOfKey(uint32_t keyId, std::span<const uint8_t> defaultMatrix, int keyCount);

}  // namespace tarnel
