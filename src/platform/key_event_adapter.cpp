#include "platform/key_event_adapter.h"

#include <QKeyEvent>

#include "model/keystroke.h"
#include "platform/key_event_adapter_table.h"

namespace tarnel {
namespace {

constexpr uint32_t kNoVirtualKey = 0xFF;

// Virtual keys of the Qt keys that name them the same on every layout, for events without a
// native scan code (synthetic ones).
uint32_t virtualKeyOfQtKey(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return uint32_t(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return uint32_t(0x70 + (key - Qt::Key_F1));
    switch (key) {
        case Qt::Key_Escape: return 0x1B;
        case Qt::Key_Tab: return 0x09;
        case Qt::Key_Backspace: return 0x08;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 0x0D;
        case Qt::Key_Space: return 0x20;
        default: return 0;
    }
}

}  // namespace

uint32_t NativeScanCodeOfEvdev(uint32_t evdev) { return evdev + kXkbKeycodeOffset; }

std::optional<PlatformKeystroke> KeystrokeOfEvent(const QKeyEvent& event) {
    const bool release = event.type() == QEvent::KeyRelease;
    if (!release && event.type() != QEvent::KeyPress) return std::nullopt;
    // Some window systems repeat a held key as release/press pairs: the release is not real.
    if (release && event.isAutoRepeat()) return std::nullopt;
    // A release always comes from a key that was down; a repeated press from one still down.
    const bool previousDown = release || event.isAutoRepeat();
    const uint32_t native = event.nativeScanCode();
    const EvdevKey* key = native >= kXkbKeycodeOffset ? EvdevKeyOf(native - kXkbKeycodeOffset) : nullptr;
    if (key) {
        const uint32_t vk = key->virtualKey ? key->virtualKey : kNoVirtualKey;
        return PlatformKeystroke{vk, KeystrokeFlags(uint8_t(key->scan), key->scan >= 0x100, previousDown, release)};
    }
    const uint32_t vk = virtualKeyOfQtKey(event.key());
    if (vk == 0) return std::nullopt;
    return PlatformKeystroke{vk, KeystrokeFlags(0, false, previousDown, release)};
}

}  // namespace tarnel
