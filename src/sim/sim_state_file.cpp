/*
 * Turns a simulated keyboard's memory into one flat byte image and back, and stores that image in
 * a file. The image is a ten-byte header of magic, version, vendor id and product id, then each
 * area in kAreas order as a 32-bit length and its bytes. EncodeState sizes the buffer first and
 * fills it in place. DecodeState checks the header, looks up the model, checks each area's length
 * against that model and refuses trailing bytes. It builds into a separate SimMemory, so the
 * caller's memory is replaced only when every check passes.
 */
#include "sim/sim_state_file.h"

#include <algorithm>

#include "common/file_io.h"
#include "common/le_bytes.h"

namespace tarnel::sim {
namespace {

constexpr char kMagic[4] = {'T', 'S', 'I', 'M'};
constexpr uint16_t kVersion = 1;
constexpr size_t kHeaderSize = 10;
// Both encoding and decoding walk this array, so its order is the file's order. Info must come
// before Macros, because the macro area's size is read from the already loaded info bytes.
constexpr SimArea kAreas[] = {SimArea::Info,   SimArea::Settings, SimArea::KeyTables,
                              SimArea::FactoryKeyTable, SimArea::Macros, SimArea::KeyColors};

// The size each area must have for this model; the macro area goes by its capacity byte.
bool sizeIsValid(SimArea which, const SimMemory& m, size_t size) {
    switch (which) {
        case SimArea::Info: return size == size_t(kSimInfoSize);
        case SimArea::Settings: return size == size_t(kSimSettingsSize);
        case SimArea::KeyTables: return size == size_t(3 * m.model.keyTableStride);
        case SimArea::FactoryKeyTable: return size == size_t(m.model.keyTableSize);
        // For example, a capacity byte of 4 in info[11] requires 512 bytes. This reads the info
        // area already assigned in `loaded`, which is why Info comes first.
        case SimArea::Macros: return size == size_t(m.info[11]) * 128;
        case SimArea::KeyColors: return size == size_t(kSimKeyColorsSize);
    }
    return false;
}

bool fail(std::string* reason, const char* why) {
    if (reason) *reason = why;
    return false;
}

}  // namespace

// Sized once and filled in place (growing it piece by piece trips gcc 12's -O3 bounds warning).
std::vector<uint8_t> EncodeState(const SimMemory& memory) {
    size_t total = kHeaderSize;
    // Each area adds its 4-byte length prefix to the header's 10 bytes.
    for (SimArea a : kAreas) total += 4 + memory.areaOf(a).size();
    std::vector<uint8_t> out(total, 0);
    std::copy(kMagic, kMagic + 4, out.begin());
    putLe16(&out[4], kVersion);
    putLe16(&out[6], memory.model.vendorId);
    putLe16(&out[8], memory.model.productId);
    size_t at = kHeaderSize;
    for (SimArea a : kAreas) {
        const std::vector<uint8_t>& area = memory.areaOf(a);
        putLe32(&out[at], uint32_t(area.size()));
        std::copy(area.begin(), area.end(), out.begin() + long(at + 4));
        at += 4 + area.size();
    }
    return out;
}

bool DecodeState(std::span<const uint8_t> bytes, SimMemory& memory, std::string* reason) {
    ByteReader r(bytes);
    uint16_t version = 0, vendorId = 0, productId = 0;
    if (!r.has(0, kHeaderSize) || !std::equal(kMagic, kMagic + 4, bytes.begin()))
        return fail(reason, "it does not start with a simulated keyboard's header");
    // A short header and a version other than 1 both give this message.
    if (!r.le16(4, version) || version != kVersion || !r.le16(6, vendorId) ||
        !r.le16(8, productId))
        return fail(reason, "its version is not 1");
    const KeyboardModel* model = FindModel(vendorId, productId);
    if (!model) return fail(reason, "it names no supported model");
    SimMemory loaded;
    loaded.model = *model;
    size_t at = kHeaderSize;
    for (SimArea a : kAreas) {
        uint32_t size = 0;
        // First the length field must fit, then the `size` bytes after it.
        if (!r.le32(at, size) || !r.has(at + 4, size))
            return fail(reason, "it ends inside a memory area");
        if (!sizeIsValid(a, loaded, size))
            return fail(reason, "a memory area has the wrong size for its model");
        auto first = bytes.begin() + long(at + 4);
        loaded.areaOf(a).assign(first, first + long(size));
        at += 4 + size;
    }
    // An image that holds more after the last area is refused, so a file holds exactly one state.
    if (at != bytes.size()) return fail(reason, "bytes follow its last memory area");
    memory = std::move(loaded);
    return true;
}

bool WriteStateFile(const std::string& path, const SimMemory& memory, std::string* reason) {
    FileResult written = ReplaceFile(path, EncodeState(memory));
    if (!written && reason) *reason = fileErrorText(written);
    return bool(written);
}

bool ReadStateFile(const std::string& path, SimMemory& memory, std::string* reason) {
    std::vector<uint8_t> bytes;
    FileResult read = ReadFileCapped(path, kMaxStateFileSize, bytes);
    if (!read) {
        if (reason) *reason = fileErrorText(read, kMaxStateFileSize);
        return false;
    }
    if (!DecodeState(bytes, memory, reason)) {
        // DecodeState has already written its reason, and only when `reason` is non-null, so this
        // only prefixes it.
        if (reason) *reason = "not a simulated keyboard's state: " + *reason;
        return false;
    }
    return true;
}

}  // namespace tarnel::sim
