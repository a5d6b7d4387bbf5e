#include "model/storable_key.h"

#include "model/macro_area.h"

namespace tarnel {
namespace {

// The code a KindKey record writes when its key has none: "usage 0".
constexpr DeviceKeyCode kNoUsage{0x02, 0x02, 0x00};

bool isSystemDeviceCode(uint8_t code) { return code >= 0x81 && code <= 0x83; }

// A key id with a row of its own in the key table (G-key ids fall on empty rows).
const KeyTableEntry* namedKey(uint32_t keyId) {
    const KeyTableEntry* e = keyEntry(keyId);
    return e && e->keyCode16 != kEmptyCode16 ? e : nullptr;
}

// The checks ask the writers themselves what they would write, so they cannot drift apart.
StorableProblem keyProblem(uint32_t keyId) {
    if (CodeOfKeyId(keyId) != kNoUsage) return StorableProblem::None;
    const KeyTableEntry* e = namedKey(keyId);
    if (!e) return StorableProblem::NotAKey;
    if (isSystemDeviceCode(e->deviceCode)) return StorableProblem::SystemKeyAsAction;
    return StorableProblem::NoKeyCode;
}

}  // namespace

StorableProblem assignmentProblem(const KeyAction& action) {
    switch (action.kind) {
        case KindKey: return keyProblem(action.value);
        case KindMedia:
            return action.value < uint32_t(kMediaCount) ? StorableProblem::None
                                                        : StorableProblem::NoSuchMedia;
        case KindFunction:
            return action.value <= 0xFF ? StorableProblem::None : StorableProblem::NoSuchFunction;
        case KindRunProgram:
        case KindTextBlock: return StorableProblem::KeptOnComputer;
        default: return StorableProblem::None;
    }
}

StorableProblem macroStepProblem(uint16_t keyId) {
    if (keyId == 0 || StepCodeOfKey(keyId) != MacroStepCode{}) return StorableProblem::None;
    const KeyTableEntry* e = namedKey(keyId);
    if (!e) return StorableProblem::NotAKey;
    if (CodeOfKeyId(keyId).group == 0x01) return StorableProblem::MouseAsMacroStep;
    return StorableProblem::NoKeyCode;
}

std::string_view storableProblemText(StorableProblem problem) {
    switch (problem) {
        case StorableProblem::None: return "";
        case StorableProblem::NotAKey: return "it is not a key of the keyboard";
        case StorableProblem::NoKeyCode: return "the keyboard has no code for this key";
        case StorableProblem::SystemKeyAsAction:
            return "the keyboard takes the power, sleep and wake keys only as macro steps";
        case StorableProblem::MouseAsMacroStep:
            return "mouse buttons and wheel steps cannot be macro steps";
        case StorableProblem::NoSuchMedia: return "no media key has this number";
        case StorableProblem::NoSuchFunction: return "no keyboard function has this number";
        case StorableProblem::KeptOnComputer:
            return "programs and texts are not stored on the keyboard";
    }
    return "";
}

int positionOfKey(uint32_t keyId, std::span<const uint8_t> defaultMatrix, int keyCount) {
    if (keyId == 0) return -1;
    int slot = SlotOfKey(keyId);
    for (int k = 0; k < keyCount; ++k) {
        if ((size_t(k) + 1) * 3 > defaultMatrix.size()) break;
        uint16_t named = KeyIdOfCode(DeviceKeyCode::at(defaultMatrix, k));
        // Positions are matched by record slot, as the table decoder and encoder do.
        if (named != 0 && SlotOfKey(named) == slot) return k;
    }
    return -1;
}

}  // namespace tarnel
