// From a platform key message to a key id, and what the key-assignment editor does with a key
// while it captures one.
//
// A key message is a virtual-key code and a flags word laid out as the platform's keyboard
// messages carry it: bits 16..23 the set-1 scan code, bit 24 the extended (E0) flag, bit 30 the
// previous state (1 = the key was already down, an auto-repeat), bit 31 the transition (1 = the
// key is being released). The per-platform key-event adapter builds this pair from its events.
#pragma once
#include <cstdint>

#include "model/storable_key.h"

namespace tarnel {

inline constexpr uint32_t kKeystrokeExtended = 1u << 24;
inline constexpr uint32_t kKeystrokePreviousDown = 1u << 30;
inline constexpr uint32_t kKeystrokeRelease = 1u << 31;

// The flags word of a message for `scanCode` (set 1, without its E0 prefix).
uint32_t KeystrokeFlags(uint8_t scanCode, bool extended, bool previousDown, bool release);
// The scan code with the extended flag as 0x100 (bits 16..24 of the flags).
inline uint16_t KeystrokeScan(uint32_t flags) { return uint16_t((flags >> 16) & 0x1FF); }
inline bool IsKeyRelease(uint32_t flags) { return (flags & kKeystrokeRelease) != 0; }
// A press whose key was already down: the platform's auto-repeat.
inline bool IsRepeatedPress(uint32_t flags) {
    return !IsKeyRelease(flags) && (flags & kKeystrokePreviousDown) != 0;
}
inline bool IsFirstPress(uint32_t flags) {
    return (flags & (kKeystrokeRelease | kKeystrokePreviousDown)) == 0;
}

// The key id of a key message; 0 when it names no key. The scan code decides where it and the
// virtual key agree on a key (so Num Enter and the right-hand modifiers keep their own ids);
// otherwise the virtual key does.
uint16_t KeyIdFromKeystroke(uint32_t virtualKey, uint32_t flags);

// One of the 18 media keys: these act normally while the editor captures or records.
bool IsMediaKey(uint32_t keyId);

// The virtual keys the editor takes before the system can act on them: left Win, right Win and
// Applications.
bool IsSystemCaughtKey(uint32_t virtualKey);

// What the single-key tab does with a key message.
enum class CaptureAction {
    PassOn,   // not the editor's: a key without an id, a media key
    Swallow,  // taken from the system but not captured (a repeat, a release, keyboard choice off)
    Capture,  // `keyId` becomes the captured key
    Refuse,   // taken from the system; the keyboard cannot store `keyId` (see `problem`)
};
struct CaptureDecision {
    CaptureAction action = CaptureAction::PassOn;
    uint16_t keyId = 0;
    StorableProblem problem = StorableProblem::None;
};
// Win and Applications are captured from any of their messages; any other key from its first
// press only (Print Screen from any message, as some platforms report only its release), and
// only while the keyboard-key choice is on.
CaptureDecision DecideCapture(uint32_t virtualKey, uint32_t flags, bool keyboardChoiceOn);

}  // namespace tarnel
