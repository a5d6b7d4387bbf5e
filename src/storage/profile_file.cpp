/*
 * Checks, loads and saves profile files: a fixed image of 0x8040 bytes that begins with a 32-byte
 * header, then the header's count of macro blocks, then a string area. headerProblem holds the
 * header rules in one place; ProfileFileProblem turns the first broken rule into text, and
 * ValidateFile turns it into a result code with an optional prompt. LoadFile reads the three parts
 * in file order. SaveFile has PrepareFile rebuild the header and pack the strings, then
 * WriteFileAtomically writes the same three parts into a temporary file that replaces the target
 * only when every write succeeded.
 */
#include "storage/profile_file.h"

#include <unistd.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <system_error>

#include "common/file_io.h"
#include "common/le_bytes.h"
#include "common/prompter.h"

namespace tarnel {
namespace {

// Deleter for File, so every early return closes the stream; unique_ptr never calls it with a null
// pointer, so a failed fopen needs no check here.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A count of 0 succeeds without touching the stream, which lets an empty macro block or an empty
// string area through whatever its data pointer is.
bool readExactly(std::FILE* file, uint8_t* dest, size_t count) {
    return count == 0 || std::fread(dest, 1, count, file) == count;
}

// Size of a regular file; nothing when it cannot be had.
std::optional<uint64_t> fileSize(const std::string& path) {
    // The error_code form reports a missing or unreadable file through `error` instead of
    // throwing.
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    return size;
}

// The first rule of the format the 32 header bytes break, for a file of `size` bytes; empty
// when none.
std::string headerProblem(const uint8_t* h, uint64_t size) {
    const uint32_t total = getLe32(h + kHeaderTotalOffset);
    const uint16_t macros = getLe16(h + kHeaderMacroCountOffset);
    const uint32_t strings = getLe32(h + kHeaderStringBytesOffset);
    const auto number = [](uint64_t v) { return std::to_string(v); };
    if (getLe16(h + kHeaderMagicOffset) != kProfileMagic)
        return "it does not start with the profile file's mark (\"FD\")";
    if (getLe16(h + kHeaderSizeOffset) != kProfileHeaderSize) return "its header size is not 32";
    if (getLe16(h + kHeaderMajorOffset) != 3 || getLe16(h + kHeaderMinorOffset) != 1)
        return "its format version is " + number(getLe16(h + kHeaderMajorOffset)) + "." +
               number(getLe16(h + kHeaderMinorOffset)) + ", not 3.1";
    if (getLe16(h + kHeaderRecordsOffset) != kProfileRecordCount)
        return "it holds " + number(getLe16(h + kHeaderRecordsOffset)) +
               " key records, not 2048";
    if (macros > kMaxMacros) return "it holds " + number(macros) + " macros, more than 100";
    if (h[kHeaderFlagOffset] > 1) return "its flag is " + number(h[kHeaderFlagOffset]) + ", not 0 or 1";
    // The sum is taken in 64 bits so a large string size cannot wrap. Example: 0 macros and 0
    // string bytes require a total of exactly 0x8040, and each macro adds kMacroRecordSize.
    if (total < kProfileImageSize ||
        uint64_t(total) != uint64_t(macros) * kMacroRecordSize + strings + kProfileImageSize)
        return "its header's size " + number(total) + " does not match its " + number(macros) +
               " macros and " + number(strings) + " bytes of texts";
    if (h[kHeaderChecksumOffset] != HeaderChecksum(std::span<const uint8_t>(h, kProfileHeaderSize)))
        return "its header checksum is wrong";
    // Checked after all of the header's own rules, so a file whose header is consistent but which
    // is short is reported as cut off rather than malformed.
    if (total > size)
        return "it is cut off: " + number(size) + " bytes where its header says " + number(total);
    return {};
}

size_t plainWrite(std::FILE* file, std::span<const uint8_t> bytes) {
    return bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const std::span<const uint8_t>> parts,
                         const FileChunkWriter& writer) {
    // The temporary file is private while written, then gets the replaced file's permissions.
    TemporaryFile temp;
    if (!OpenTemporaryBeside(path, temp)) return false;
    // The stream gets a duplicate descriptor, so its fclose closes only the copy and temp.fd stays
    // open for CommitTemporary or DiscardTemporary.
    const int writeFd = ::dup(temp.fd);
    std::FILE* raw = writeFd >= 0 ? ::fdopen(writeFd, "wb") : nullptr;
    bool ok = raw != nullptr;
    // fdopen failed after dup succeeded: close the copy, which would otherwise stay open.
    if (!raw && writeFd >= 0) ::close(writeFd);
    if (raw) {
        for (const auto& part : parts) {
            if (part.empty()) continue;
            // The first short write ends the loop, and later parts are not written.
            const size_t written = writer ? writer(raw, part) : plainWrite(raw, part);
            if (written != part.size()) {
                ok = false;
                break;
            }
        }
        // The call stands before `&& ok` so the stream is flushed and closed even after a failed
        // part; a buffered write that fails only at flush or close also fails the save.
        ok = std::fflush(raw) == 0 && ok;
        ok = std::fclose(raw) == 0 && ok;
    }
    if (!ok) {
        DiscardTemporary(temp);
        return false;
    }
    return bool(CommitTemporary(temp));
}

std::string ProfileFileProblem(const std::string& path) {
    FileResult readable = CheckReadable(path);
    if (!readable) return fileErrorText(readable);
    File file(std::fopen(path.c_str(), "rb"));
    const std::optional<uint64_t> size = fileSize(path);
    if (!file || !size) return "cannot be read";
    if (*size < kProfileImageSize)
        return "it is too short: " + std::to_string(*size) + " bytes, a profile file has at least " +
               std::to_string(kProfileImageSize);
    // The header's total size is 32 bits, so a larger file can never match it.
    if (*size > std::numeric_limits<uint32_t>::max()) return "it is larger than 4 GB";
    uint8_t header[kProfileHeaderSize];
    if (!readExactly(file.get(), header, sizeof header)) return "cannot be read";
    return headerProblem(header, *size);
}

int ValidateFile(const std::string& path, Prompter* prompter) {
    std::error_code error;
    // An error from exists also lands here, like a missing file, with no prompt.
    if (!std::filesystem::exists(path, error)) return ValidateInvalid;
    File file(std::fopen(path.c_str(), "rb"));
    const std::optional<uint64_t> size = fileSize(path);
    if (!file || !size) return ValidateCannotOpen;
    if (*size > std::numeric_limits<uint32_t>::max() || *size < kProfileImageSize)
        return ValidateInvalid;
    uint8_t header[kProfileHeaderSize];
    if (!readExactly(file.get(), header, sizeof header)) return ValidateCannotOpen;
    // A file shorter than its header says is cut off: its tail would be read as macros and
    // strings that are not there.
    if (headerProblem(header, *size).empty()) return ValidateOk;
    if (prompter)
        prompter->ask(kProfileFormatErrorKey, PromptButtons::Ok, PromptIcon::Error, {path});
    return ValidateInvalid;
}

std::optional<ProfileImage> LoadFile(const std::string& path) {
    File file(std::fopen(path.c_str(), "rb"));
    const std::optional<uint64_t> size = fileSize(path);
    // Only the checks needed to read safely are made here: the macro count cap and that the three
    // parts fit inside the file, summed in 64 bits so the sum cannot wrap.
    if (!file || !size || *size < kProfileImageSize) return std::nullopt;
    try {
        ProfileImage loaded;
        // The whole image is read, header included, so the counts below come from its first bytes.
        if (!readExactly(file.get(), loaded.image.data(), kProfileImageSize)) return std::nullopt;
        const uint16_t macros = getLe16(loaded.image.data() + kHeaderMacroCountOffset);
        const uint64_t stringBytes = getLe32(loaded.image.data() + kHeaderStringBytesOffset);
        const uint64_t blockBytes = uint64_t(macros) * kMacroRecordSize;
        if (macros > kMaxMacros || kProfileImageSize + blockBytes + stringBytes > *size)
            return std::nullopt;
        loaded.macroCount = macros;
        loaded.macroBlocks.resize(size_t(blockBytes));
        // A large string area can fail to allocate; the bad_alloc handler below turns that into no
        // image.
        std::vector<uint8_t> area(static_cast<size_t>(stringBytes));
        if (!readExactly(file.get(), loaded.macroBlocks.data(), loaded.macroBlocks.size()) ||
            !readExactly(file.get(), area.data(), area.size()))
            return std::nullopt;
        SanitizeMacroBlocks(loaded.macroBlocks);
        loaded.actionStrings = UnpackStrings(loaded.keyArea(), area);
        return loaded;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<ProfileFileParts> PrepareFile(ProfileImage& image) {
    // macroCount is what BuildHeader writes into the header; the block vector may be longer, and
    // only its first blockBytes are saved.
    const size_t blockBytes = size_t(image.macroCount) * kMacroRecordSize;
    if (image.image.size() < kProfileImageSize || image.macroBlocks.size() < blockBytes ||
        !BuildHeader(image.image, image.macroCount, image.actionStrings.total(), 0))
        return std::nullopt;
    ProfileFileParts parts;
    // The returned image and macro-block spans point into `image`, so they hold only while the
    // image lives and is not resized; only stringArea is owned by the result.
    parts.stringArea = PackStrings(image.keyArea(), image.actionStrings);
    parts.image = std::span<const uint8_t>(image.image).first(kProfileImageSize);
    parts.macroBlocks = std::span<const uint8_t>(image.macroBlocks).first(blockBytes);
    return parts;
}

bool SaveFile(const std::string& path, ProfileImage& image, const FileChunkWriter& writer) {
    try {
        const std::optional<ProfileFileParts> parts = PrepareFile(image);
        if (!parts) return false;
        // The order LoadFile reads them in: image, macro blocks, string area.
        const std::span<const uint8_t> pieces[] = {parts->image, parts->macroBlocks,
                                                   parts->stringArea};
        return WriteFileAtomically(path, pieces, writer);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CreateDefaultFile(const std::string& path, uint8_t flag, const FileChunkWriter& writer) {
    const ProfileImage fresh = CreateDefaultImage(flag);
    // Only the image is written, with no macro blocks and no string area.
    const std::span<const uint8_t> pieces[] = {fresh.image};
    return WriteFileAtomically(path, pieces, writer);
}

}  // namespace tarnel
