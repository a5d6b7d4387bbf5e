/*
 * Keeps the per-profile user lighting files, ini text read and written through IniFile: the
 * present mode, each mode's name, each mode's tool and two colors, and a color-plus-link entry per
 * key position. Each method checks the profile, mode and position ranges before touching a file,
 * and gives a default or false when they fail. EnsureUserFiles and ResetFromTemplate first copy
 * the files from a template. LoadMode then reads the present mode, its settings and each key's
 * entry into the caller's tables. Colors are stored as decimal "R,G,B" texts and are parsed back
 * leniently.
 */
#include "storage/user_light_file.h"

#include "common/file_io.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "model/key_table.h"
#include "storage/ini_file.h"

namespace tarnel {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPresentSection = "PRESENTMODE";
constexpr std::string_view kPresentKey = "mode";
constexpr std::string_view kNameSection = "MODENAME";
constexpr std::string_view kToolKey = "tool";
constexpr std::string_view kBaseColorKey = "jcolor";
constexpr std::string_view kPaintColorKey = "color";
constexpr std::string_view kDefaultName = "0";
constexpr std::string_view kDefaultKeyEntry = "255,0,0,1";

bool validProfile(int n) { return n >= 0 && n < kUserLightProfiles; }
bool validMode(int mode) { return mode >= 0 && mode < kUserModeCount; }
bool validPosition(int position) { return position >= 0 && position < kKeyColorPositions; }

std::string modeSection(int mode) { return "Mode" + std::to_string(mode); }

// Blanks, an optional sign, then decimal digits up to the first other character; 0 without
// digits. Values beyond the range of int stop at its limits, as the platform's parse does.
long long parseNumber(std::string_view s) {
    // The running value is held at most at 2^31, one past the int limit, so it cannot overflow
    // however many digits follow. A negative result can reach -2147483648, while a positive one
    // stops at 2147483647. Example: "  -99999999999" gives -2147483648, " +12x" gives 12, and
    // "abc" gives 0.
    constexpr long long kLimit = 0x7FFFFFFF;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    const bool negative = !s.empty() && s.front() == '-';
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        v = std::min(v * 10 + (c - '0'), kLimit + 1);
    }
    return negative ? -v : std::min(v, kLimit);
}

// Up to N comma-separated numbers; missing ones are 0.
template <size_t N>
std::array<long long, N> parseNumbers(std::string_view text) {
    std::array<long long, N> out{};
    // Each field runs to the next comma, and the last field stops there too, so extra fields are
    // ignored. Example with N = 3: "1,2,3,4" gives {1,2,3}, and "255,0" gives {255,0,0}.
    for (size_t i = 0; i < N; ++i) {
        const size_t comma = text.find(',');
        out[i] = parseNumber(text.substr(0, comma));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return out;
}

// Keeps the low 8 bits: 256 gives 0, and -1 gives 255.
uint8_t channel(long long v) { return static_cast<uint8_t>(static_cast<unsigned long long>(v) & 0xFF); }

// The whole template, or nothing when it cannot be read; a missing template is empty. A
// template is a small ini file: a larger one, a folder or a device is not read.
std::optional<std::string> readTemplate(const std::string& path) {
    constexpr size_t kMaxTemplateBytes = 1u << 20;
    std::string bytes;
    const FileResult read = ReadFileCapped(path, kMaxTemplateBytes, bytes);
    // A missing template reads as empty text, so the user files are then created empty rather than
    // refused.
    if (read.error == FileError::NotFound) return std::string();
    if (!read) return std::nullopt;
    return bytes;
}

}  // namespace

// Example: red 255, green 0, blue 0 gives "255,0,0", the form ParseRgb reads back.
std::string FormatRgb(uint32_t color) {
    return std::to_string(RedOf(color)) + "," + std::to_string(GreenOf(color)) + "," +
           std::to_string(BlueOf(color));
}

uint32_t ParseRgb(std::string_view text) {
    const auto v = parseNumbers<3>(text);
    return MakeColor(channel(v[0]), channel(v[1]), channel(v[2]));
}

UserLightFiles::UserLightFiles(std::string userDataDir, std::string userLightPrefix,
                               std::string lightTemplatePrefix)
    : m_dataDir(std::move(userDataDir)),
      m_prefix(std::move(userLightPrefix)),
      m_templatePrefix(std::move(lightTemplatePrefix)) {}

std::string UserLightFiles::FilePath(int profile) const {
    if (!validProfile(profile)) return {};
    return m_prefix + std::to_string(profile) + ".userd";
}

std::string UserLightFiles::TemplatePath() const {
    return m_templatePrefix + std::to_string(kUserLightTemplateNumber) + ".userd";
}

bool UserLightFiles::EnsureUserFiles() const {
    std::error_code ec;
    // symlink_status counts even a dangling link as present. Whatever is present is only checked
    // to be a folder (is_directory follows links), and no template is copied, so existing user
    // files are not overwritten here.
    if (fs::exists(fs::symlink_status(m_dataDir, ec))) return fs::is_directory(m_dataDir, ec);
    // create_directories returns false for a folder that already exists, so the is_directory check
    // accepts that case.
    if (!fs::create_directories(m_dataDir, ec) && !fs::is_directory(m_dataDir, ec)) return false;
    bool copied = true;
    // The call stands before `&& copied` so every profile is still reset after one fails.
    for (int n = 0; n < kUserLightProfiles; ++n) copied = ResetFromTemplate(n) && copied;
    return copied;
}

bool UserLightFiles::ResetFromTemplate(int profile) const {
    if (!validProfile(profile)) return false;
    // The template is read again for each profile, so each copy takes its current text.
    const auto bytes = readTemplate(TemplatePath());
    return bytes && WriteFileAtomically(FilePath(profile), *bytes);
}

int UserLightFiles::ReadPresentMode(int profile) const {
    if (!validProfile(profile)) return 0;
    const int mode = IniFile(FilePath(profile)).readInt(kPresentSection, kPresentKey, 0);
    // A stored mode outside 0 to kUserModeCount-1 reads as mode 0.
    return validMode(mode) ? mode : 0;
}

bool UserLightFiles::WritePresentMode(int profile, int mode) const {
    if (!validProfile(profile) || !validMode(mode)) return false;
    return IniFile(FilePath(profile)).writeString(kPresentSection, kPresentKey, std::to_string(mode));
}

std::string UserLightFiles::ReadModeName(int profile, int mode) const {
    if (!validProfile(profile) || !validMode(mode)) return std::string(kDefaultName);
    return IniFile(FilePath(profile)).readString(kNameSection, std::to_string(mode), kDefaultName);
}

bool UserLightFiles::WriteModeName(int profile, int mode, std::string_view name) const {
    if (!validProfile(profile) || !validMode(mode)) return false;
    // The name goes through writeString's rules, so a name holding a line break is refused and the
    // file stays as it was.
    return IniFile(FilePath(profile)).writeString(kNameSection, std::to_string(mode), name);
}

UserModeSettings UserLightFiles::ReadModeSettings(int profile, int mode) const {
    if (!validProfile(profile) || !validMode(mode)) return {};
    const IniFile file(FilePath(profile));
    const std::string section = modeSection(mode);
    UserModeSettings s;
    s.tool = file.readInt(section, kToolKey, 0);
    // A missing color reads as "0,0,0", which is black; a malformed one gives 0 in each channel
    // whose field has no digits.
    s.baseColor = ParseRgb(file.readString(section, kBaseColorKey, "0,0,0"));
    s.paintColor = ParseRgb(file.readString(section, kPaintColorKey, "0,0,0"));
    return s;
}

bool UserLightFiles::WriteModeSettings(int profile, int mode, const UserModeSettings& s) const {
    if (!validProfile(profile) || !validMode(mode)) return false;
    const IniValue values[] = {{std::string(kToolKey), std::to_string(s.tool)},
                               {std::string(kBaseColorKey), FormatRgb(s.baseColor)},
                               {std::string(kPaintColorKey), FormatRgb(s.paintColor)}};
    // All three keys go into one replace of the file, so either all of them are written or none
    // is.
    return IniFile(FilePath(profile)).writeStrings(modeSection(mode), values);
}

UserKeyEntry UserLightFiles::ReadKeyEntry(int profile, int mode, int position) const {
    if (!validProfile(profile) || !validMode(mode) || !validPosition(position)) return {};
    const std::string value = IniFile(FilePath(profile))
                                  .readString(modeSection(mode), std::to_string(position),
                                              kDefaultKeyEntry);
    // A missing entry reads as "255,0,0,1": red and linked. An entry with only three numbers has a
    // fourth of 0, so it reads as not linked.
    const auto v = parseNumbers<4>(value);
    return {MakeColor(channel(v[0]), channel(v[1]), channel(v[2])), v[3] != 0};
}

bool UserLightFiles::WriteKeyEntry(int profile, int mode, int position, uint32_t color,
                                   bool linked) const {
    const PlacedKeyEntry one{position, {color, linked}};
    return WriteKeyEntries(profile, mode, std::span<const PlacedKeyEntry>(&one, 1));
}

bool UserLightFiles::WriteKeyEntries(int profile, int mode,
                                     std::span<const PlacedKeyEntry> entries) const {
    if (!validProfile(profile) || !validMode(mode)) return false;
    std::vector<IniValue> values;
    values.reserve(entries.size());
    for (const PlacedKeyEntry& e : entries) {
        // One bad position refuses the whole batch before any file is touched.
        if (!validPosition(e.position)) return false;
        // The value is "R,G,B,1" or "R,G,B,0", the form ReadKeyEntry parses.
        values.push_back({std::to_string(e.position),
                          FormatRgb(e.entry.color) + (e.entry.linked ? ",1" : ",0")});
    }
    return IniFile(FilePath(profile)).writeStrings(modeSection(mode), values);
}

LoadedUserMode UserLightFiles::LoadMode(int profile, KeyColorTable& keyColors,
                                        BaseLinkedFlags& baseLinked) const {
    LoadedUserMode loaded;
    // The mode is read first because the settings and every key entry below come from its section.
    loaded.currentMode = ReadPresentMode(profile);
    loaded.settings = ReadModeSettings(profile, loaded.currentMode);
    auto load = [&](int position) {
        if (!validPosition(position)) return;
        const UserKeyEntry entry = ReadKeyEntry(profile, loaded.currentMode, position);
        // Three bytes per position, in red, green, blue order: position 5 fills bytes 15, 16 and
        // 17.
        const size_t at = static_cast<size_t>(position) * 3;
        keyColors[at] = RedOf(entry.color);
        keyColors[at + 1] = GreenOf(entry.color);
        keyColors[at + 2] = BlueOf(entry.color);
        baseLinked[static_cast<size_t>(position)] = entry.linked;
    };
    // Only the positions of the key buttons and the Fn key are filled, and other entries in the
    // caller's tables keep their values; a button whose LED index is out of range is skipped.
    for (const KeyButton& button : keyButtons()) load(button.ledIndex);
    load(kFnLedIndex);
    return loaded;
}

}  // namespace tarnel
