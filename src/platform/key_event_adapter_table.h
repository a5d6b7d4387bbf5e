// The Linux keyboard's key codes (evdev, as the kernel numbers them) and what each is on a PC
// keyboard: its set-1 scan code (with 0x100 for the E0-prefixed ones, as a key id) and the
// virtual-key code a PC program gets for it. X11 and Wayland report a key's evdev code + 8 as its
// native scan code. Plain data, no Qt: the key-event adapter reads it and tests check it.
#pragma once
#include <cstdint>
#include <span>

namespace tarnel {

struct EvdevKey {
    uint16_t evdev;    // KEY_* of linux/input-event-codes.h
    uint16_t scan;     // set-1 make code; 0x100 + code for an E0-prefixed key
    uint8_t virtualKey;
};

// One row per evdev code the table knows, in evdev order.
std::span<const EvdevKey> EvdevKeyTable();
// The row of an evdev code; nullptr for a code the table does not know.
const EvdevKey* EvdevKeyOf(uint32_t evdev);

// X11 and Wayland: native scan code = evdev code + 8.
inline constexpr uint32_t kXkbKeycodeOffset = 8;

}  // namespace tarnel
