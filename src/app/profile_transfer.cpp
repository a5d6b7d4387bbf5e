// Reading the keyboard's contents into a profile file, and the load at connection.
#include <array>
#include <new>

#include "app/app_context.h"
#include "common/le_bytes.h"
#include "devicelink/command_set.h"
#include "model/macro_area.h"
#include "app/profile_actions.h"
#include "storage/profile_slots.h"
#include "app/profile_window_port.h"

namespace tarnel {
namespace {

// UTF-8 text to UTF-16 units; a malformed sequence gives U+FFFD.
std::u16string toUtf16(std::string_view text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = uint8_t(text[i]);
        // The lead byte fixes the count of continuation bytes: 0xC3 (110xxxxx) takes one. A stray
        // continuation byte (10xxxxxx) or a byte from 0xF8 up gets -1.
        const int extra = lead < 0x80         ? 0
                          : (lead >> 5) == 6  ? 1
                          : (lead >> 4) == 14 ? 2
                          : (lead >> 3) == 30 ? 3
                                              : -1;
        // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for two-, three- or four-byte
        // sequences. For "é" (C3 A9): 0x03 << 6 | 0x29 = 0xE9.
        uint32_t code = extra <= 0 ? lead : lead & (0x7Fu >> (extra + 1));
        // A sequence cut off by the end of the text fails here rather than reading past it.
        bool ok = extra >= 0 && i + size_t(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = uint8_t(text[i + size_t(k)]);
            ok = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        if (!ok || code > 0x10FFFF) {
            out.push_back(u'\xFFFD');
            // Only the lead byte is consumed on failure, so a valid sequence right after it is
            // still decoded.
            ++i;
            continue;
        }
        // Above U+FFFF a surrogate pair is written: U+1F600 minus 0x10000 is 0xF600, giving 0xD83D
        // then 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(char16_t(0xD800 + (code >> 10)));
            out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(char16_t(code));
        }
        i += size_t(extra) + 1;
    }
    return out;
}

using KeyTables = std::array<std::array<uint8_t, kMaxKeyTableSize>, kSlotCount>;

// Stops at the first slot whose read fails, leaving the later tables as they were.
bool readKeyTables(CommandSet& commands, KeyTables& tables) {
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (commands.CmdReadKeyTable(tables[size_t(slot)].data(), slot) != ResultOk) return false;
    return true;
}

// The keyboard's macro list; false when a read failed. A header without the area's magic
// (or with a size the keyboard cannot hold) is an empty list.
bool readMacros(ProfileEnv& env, MacroList& macros) {
    // Two reads: the header alone first, so that MacroAreaLength can tell how many bytes the whole
    // area needs.
    uint8_t header[kMacroAreaHeaderSize] = {};
    if (env.commands.CmdReadMacros(header, int(sizeof header)) != ResultOk) return false;
    const int capacityBytes = env.context.macroCapacity.load();
    // A capacity not yet known (0 or below) falls back to the largest area, both for the length
    // check and for the decode.
    const size_t capacity = capacityBytes > 0 ? size_t(capacityBytes) : kMaxMacroAreaSize;
    const size_t length = MacroAreaLength(header, capacity);
    if (length == 0) return true;
    std::vector<uint8_t> area(length);
    if (env.commands.CmdReadMacros(area.data(), int(length)) != ResultOk) return false;
    // The prefix goes to the decoder in UTF-16; without a language lookup it is empty.
    const std::u16string prefix = env.lang ? toUtf16(env.lang(kMacroNewPrefixKey)) : u"";
    macros = DecodeMacroArea(area, capacity, prefix);
    if (macros.size() > size_t(kMaxMacros)) macros.resize(size_t(kMaxMacros));
    return true;
}

// Each slot's buffer counts only up to the model's keyTableSize bytes; the header records the
// macro count and no action strings.
ProfileImage imageOfKeyboard(ProfileEnv& env, const KeyTables& tables, const MacroList& macros) {
    ProfileImage image;
    WriteIdentityBlock(image.image);
    const KeyboardModel& model = env.commands.link().keyboardModel();
    const DefaultMatrix matrix = env.context.defaultMatrix();
    for (int slot = 0; slot < kSlotCount; ++slot)
        DecodeKeyTable(
            image.keyArea(), slot,
            std::span<const uint8_t>(tables[size_t(slot)]).first(size_t(model.keyTableSize)),
            matrix, model.keyCount);
    image.macroBlocks = MacroBlocksOf(macros);
    image.macroCount = uint16_t(macros.size());
    BuildHeader(image.image, image.macroCount, 0, 0);
    return image;
}

}  // namespace

int BackupKeyboard(ProfileEnv& env, const std::string& path) {
    // Only slots 0..2 exist; an active profile outside them is not a keyboard to copy.
    if (!IsSlot(env.commands.GetActiveProfile())) return 0;
    // An allocation failure gives 0 like a failed read; the file is written only after every read
    // succeeded.
    try {
        KeyTables tables{};
        MacroList macros;
        if (!readKeyTables(env.commands, tables) || !readMacros(env, macros)) return 0;
        ProfileImage image = imageOfKeyboard(env, tables, macros);
        return SaveFile(path, image, env.writeChunk) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

bool LoadFromKeyboard(ProfileEnv& env, bool quiet) {
    if (env.ensureUserFiles) env.ensureUserFiles();
    // The keyboard is read outside dataLock: the image is not touched until the file is loaded.
    std::optional<ProfileImage> loaded;
    const int slot = env.commands.GetActiveProfile();
    if (IsSlot(slot)) {
        const std::string path = SlotCachePath(env.context.paths.userDataDir, slot);
        // The backup writes the cache file and the image is read back from it, so the image holds
        // the same bytes as the file.
        if (BackupKeyboard(env, path) == 1) loaded = LoadFile(path);
    }
    {
        std::lock_guard<std::recursive_mutex> data(env.context.dataLock);
        env.context.profileImage = loaded ? std::move(*loaded) : CreateDefaultImage(0);
        // An "apply all profiles" left by an earlier failed import is dropped together with the
        // old image.
        env.context.applyAllProfiles = false;
        env.window.refreshKeyButtons();
    }
    if (!quiet) env.window.markClean();
    return loaded.has_value();
}

}  // namespace tarnel
