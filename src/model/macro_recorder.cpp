#include "model/macro_recorder.h"

#include "model/keystroke.h"

namespace tarnel {
namespace {

// Keys some platforms report with their release alone.
bool mayComeAsReleaseAlone(uint16_t keyId) {
    return keyId == 0x054 || keyId == 0x071 || keyId == 0x072 || keyId == 0x137;
}

}  // namespace

void MacroRecorder::Start(uint32_t nowMs) {
    m_recording = true;
    m_lastTick = nowMs;
    m_down.reset();
}

void MacroRecorder::Stop() {
    m_recording = false;
    m_down.reset();
}

RecordDecision MacroRecorder::OnKeyMessage(uint32_t virtualKey, uint32_t flags, uint32_t nowMs,
                                           MacroWorkingList& list) {
    RecordDecision d;
    if (!m_recording) return d;
    const uint16_t key = KeyIdFromKeystroke(virtualKey, flags);
    if (key == 0 || IsMediaKey(key)) return d;
    d.keyId = key;
    d.problem = macroStepProblem(key);
    if (d.problem != StorableProblem::None) {
        d.action = RecordAction::Refuse;
        return d;
    }
    const bool release = IsKeyRelease(flags);
    d.action = RecordAction::Swallow;
    if (!release && (IsRepeatedPress(flags) || isDown(key))) return d;

    // The tick counter wraps; the difference of two ticks does not mind.
    uint32_t gap = nowMs - m_lastTick;
    bool added = false;
    if (release && !isDown(key) && mayComeAsReleaseAlone(key)) {
        // The measured gap comes before the key goes down; it is then held for 2 ms.
        added = list.AddRecordedStep(key, MacroPress, gap);
        gap = kUnreportedPressDelayMs;
    }
    added = list.AddRecordedStep(key, release ? MacroRelease : MacroPress, gap) || added;
    m_lastTick = nowMs;
    setDown(key, !release);
    if (added) d.action = RecordAction::Recorded;
    return d;
}

}  // namespace tarnel
