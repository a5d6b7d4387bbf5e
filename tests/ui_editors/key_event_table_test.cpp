// The key-event adapter's table: every key of the keyboard's layout, and the PC keys of the key
// table the layout lacks, pressed as its evdev code, gives its key id.
#include <gtest/gtest.h>

#include <set>

#include "model/key_table.h"
#include "model/keystroke.h"
#include "platform/key_event_adapter_table.h"

namespace tarnel {
namespace {

uint16_t keyIdOfEvdevPress(const EvdevKey& k) {
    return KeyIdFromKeystroke(k.virtualKey, KeystrokeFlags(uint8_t(k.scan), k.scan >= 0x100, false, false));
}

TEST(KeyEventTable, EveryRowGivesItsKeyIdWithTheKeyTablesVirtualKey) {
    uint16_t previous = 0;
    for (const EvdevKey& k : EvdevKeyTable()) {
        EXPECT_GT(k.evdev, previous) << "rows in evdev order, each code once";
        previous = k.evdev;
        EXPECT_EQ(EvdevKeyOf(k.evdev), &k);
        const KeyTableEntry* e = keyEntry(k.scan);
        ASSERT_TRUE(e && e->keyCode16 != kEmptyCode16) << "evdev " << k.evdev;
        EXPECT_TRUE(k.virtualKey == e->virtualKey || k.virtualKey == e->altVirtualKey) << "evdev " << k.evdev;
        EXPECT_EQ(keyIdOfEvdevPress(k), k.scan) << "evdev " << k.evdev;
    }
    EXPECT_EQ(EvdevKeyOf(0), nullptr);
    EXPECT_EQ(EvdevKeyOf(0x2FF), nullptr);
}

TEST(KeyEventTable, CoversTheLayoutAndThePcKeysItLacks) {
    std::set<uint16_t> covered;
    for (const EvdevKey& k : EvdevKeyTable()) covered.insert(keyIdOfEvdevPress(k));
    for (const KeyButton& b : keyButtons()) EXPECT_TRUE(covered.count(b.keyId)) << std::hex << b.keyId;
    const uint16_t extra[] = {
        0x064,                                      // F13
        0x070, 0x071, 0x072, 0x079, 0x07B, 0x07D,  // Japanese and Korean keys
        0x07E,                                      // Brazilian keypad separator
        0x15C,                                      // right Win
        0x15E, 0x15F, 0x163,                        // Power, Sleep, Wake
        0x110, 0x119, 0x120, 0x121, 0x122, 0x124, 0x12E, 0x130, 0x132,  // media keys
        0x165, 0x166, 0x167, 0x168, 0x169, 0x16A, 0x16B, 0x16C, 0x16D,
    };
    for (uint16_t id : extra) EXPECT_TRUE(covered.count(id)) << std::hex << id;
}

}  // namespace
}  // namespace tarnel
