// The macro recorder's rules: which key messages become steps of the current macro, with which
// delays. The macro tab feeds it every key message while recording runs, with the millisecond
// tick of the message, and acts on the answer (pass the message on or take it).
//
// - Keys without an id and the media keys are passed on; everything else is taken.
// - One press per held key: auto-repeats, and presses of a key already down, add nothing.
// - The gap since the previous event (or since the start) is the wait after the step before the
//   new one; with delays off every wait is 50 ms (MacroWorkingList::AddRecordedStep).
// - Print Screen, Sys Req and the keys 0x71 and 0x72 may come as a release alone; such a release
//   first adds the press the platform did not report: the gap goes before that press, and the
//   release follows it 2 ms later.
// - A key the keyboard cannot play in a macro is refused, with the reason.
#pragma once
#include <bitset>
#include <cstdint>

#include "model/macro_working_list.h"
#include "model/storable_key.h"

namespace tarnel {

// The delay of the press added for a key that was reported only by its release.
inline constexpr uint32_t kUnreportedPressDelayMs = 2;

enum class RecordAction {
    PassOn,   // the message is not the recorder's
    Swallow,  // taken; nothing recorded (a repeat, or the step limit reached)
    Recorded, // taken; one or two steps added
    Refuse,   // taken; the keyboard cannot play `keyId` as a step (see `problem`)
};
struct RecordDecision {
    RecordAction action = RecordAction::PassOn;
    uint16_t keyId = 0;
    StorableProblem problem = StorableProblem::None;
};

class MacroRecorder {
public:
    bool recording() const { return m_recording; }
    // Starts at tick `nowMs`: the first step's gap is measured from here.
    void Start(uint32_t nowMs);
    void Stop();

    // One key message (virtual key and flags as KeyIdFromKeystroke takes them) at tick `nowMs`.
    // Steps go into `list`'s current macro. Not recording: PassOn.
    RecordDecision OnKeyMessage(uint32_t virtualKey, uint32_t flags, uint32_t nowMs, MacroWorkingList& list);

private:
    bool isDown(uint16_t keyId) const { return keyId < m_down.size() && m_down.test(keyId); }
    void setDown(uint16_t keyId, bool down) {
        if (keyId < m_down.size()) m_down.set(keyId, down);
    }

    bool m_recording = false;
    uint32_t m_lastTick = 0;
    std::bitset<0x200> m_down;  // keys whose press was recorded and whose release was not yet
};

}  // namespace tarnel
