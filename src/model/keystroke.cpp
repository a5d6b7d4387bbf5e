#include "model/keystroke.h"

#include "model/key_action.h"
#include "model/key_table.h"

namespace tarnel {
namespace {

constexpr uint16_t kRightShift = 0x036;
constexpr uint16_t kPrintScreen = 0x137;
constexpr uint32_t kNoVirtualKey = 0xFF;

// The key table row that the virtual-key map gives a code; 0 = none.
int virtualKeyRow(uint32_t virtualKey) {
    const uint16_t id = keyIdOfVirtualKey(virtualKey);
    return id ? keyTableRow(id) : 0;
}

}  // namespace

uint32_t KeystrokeFlags(uint8_t scanCode, bool extended, bool previousDown, bool release) {
    uint32_t flags = uint32_t(scanCode) << 16;
    if (extended) flags |= kKeystrokeExtended;
    if (previousDown) flags |= kKeystrokePreviousDown;
    if (release) flags |= kKeystrokeRelease;
    return flags;
}

uint16_t KeyIdFromKeystroke(uint32_t virtualKey, uint32_t flags) {
    const uint16_t s = KeystrokeScan(flags);
    const uint16_t v = keyIdOfVirtualKey(virtualKey);
    // Right Shift sends a scan code whose virtual key some layouts report as the generic Shift.
    if (s == kRightShift) return kRightShift;
    if (virtualKey == kNoVirtualKey) return s;  // a key the platform has no virtual key for
    if ((s & 0xFF) == 0) return v;               // a synthesised message without a scan code
    if (const KeyTableEntry* e = keyEntry(s); e && (e->virtualKey == virtualKey || e->altVirtualKey == virtualKey))
        return s;
    if (virtualKeyRow(virtualKey) == (s & 0xFF)) return s;
    return v;
}

bool IsMediaKey(uint32_t keyId) {
    if (keyId == 0) return false;
    for (const MediaEntry& m : mediaList())
        if (m.keyId == keyId) return true;
    return false;
}

bool IsSystemCaughtKey(uint32_t virtualKey) {
    return virtualKey == 0x5B || virtualKey == 0x5C || virtualKey == 0x5D;
}

CaptureDecision DecideCapture(uint32_t virtualKey, uint32_t flags, bool keyboardChoiceOn) {
    CaptureDecision d;
    if (IsSystemCaughtKey(virtualKey)) {
        // Taken from every message so that the desktop never sees them; the ids are fixed.
        d.keyId = uint16_t(0x100 + virtualKey);
    } else {
        d.keyId = KeyIdFromKeystroke(virtualKey, flags);
        if (d.keyId == 0 || IsMediaKey(d.keyId)) {
            d.keyId = 0;
            return d;  // PassOn
        }
        const bool taken = keyboardChoiceOn && (IsFirstPress(flags) || d.keyId == kPrintScreen);
        if (!taken) {
            d.action = CaptureAction::Swallow;
            return d;
        }
    }
    KeyAction assignment;
    assignment.kind = KindKey;
    assignment.value = d.keyId;
    d.problem = assignmentProblem(assignment);
    d.action = d.problem == StorableProblem::None ? CaptureAction::Capture : CaptureAction::Refuse;
    return d;
}

}  // namespace tarnel
