// The key-event adapter: turns a Qt key event into the key message the key-assignment editor and
// the macro recorder take (virtual key; flags with the set-1 scan code, the extended bit, the
// previous-state and transition bits; see model/keystroke.h). This one serves X11 and Wayland,
// whose native scan code is the key's evdev code + 8; another platform puts its own beside it.
#pragma once
#include <cstdint>
#include <optional>

class QKeyEvent;

namespace tarnel {

struct PlatformKeystroke {
    uint32_t virtualKey = 0;
    uint32_t flags = 0;
};

// The key message of a key press or release. Nothing for other events, and for the release half
// of an auto-repeat (the key is still held). A key the table does not know gets scan code 0 and
// the virtual key of its Qt key where there is one (letters, digits, F1..F24), else nothing.
std::optional<PlatformKeystroke> KeystrokeOfEvent(const QKeyEvent& event);

// The native scan code this platform gives the key with `evdev` code (for synthetic events).
uint32_t NativeScanCodeOfEvdev(uint32_t evdev);

}  // namespace tarnel
