#include "storage/ini_file.h"

#include "common/file_io.h"

#include <sys/stat.h>

#include <charconv>
#include <climits>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace tarnel {
namespace fs = std::filesystem;

namespace {

// Far beyond any ini file of ours; a bigger file is not read (and so never rewritten).
constexpr std::uintmax_t kMaxFileBytes = 32u << 20;

enum class Load { Ok, Missing, Unreadable };

struct IniText {
    std::string text;      // UTF-8, without byte-order mark
    bool utf8Bom = false;  // the file began with a UTF-8 byte-order mark (kept on write)
};

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16LE code units from `start` on; a lone surrogate becomes U+FFFD, an odd last byte is dropped.
std::string utf16leToUtf8(std::string_view bytes, size_t start) {
    std::string out;
    out.reserve(bytes.size() / 2);
    auto unit = [&](size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     static_cast<unsigned char>(bytes[i + 1]) << 8);
    };
    for (size_t i = start; i + 1 < bytes.size(); i += 2) {
        const char16_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const char16_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        appendUtf8(out, (u >= 0xD800 && u < 0xE000) ? char32_t(0xFFFD) : char32_t(u));
    }
    return out;
}

Load loadFile(const std::string& path, IniText& out) {
    std::string bytes;
    const FileResult read = ReadFileCapped(path, kMaxFileBytes, bytes);
    if (read.error == FileError::NotFound) return Load::Missing;
    if (!read) return Load::Unreadable;

    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        out.text = utf16leToUtf8(bytes, 2);
    } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        out.utf8Bom = true;
        out.text = bytes.substr(3);
    } else {
        out.text = std::move(bytes);
    }
    return Load::Ok;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// One line of the text as the reader sees it.
struct Line {
    enum Kind { Blank, Header, Entry, Other } kind = Blank;
    std::string_view name;                // a header's section or an entry's key, trimmed
    size_t valueBegin = 0, valueEnd = 0;  // an entry's raw value, without the blanks around it
    size_t next = 0;                      // where the next line begins
};

// Calls `f` with each line of `text` in order until it returns false. A line ends at LF, and a
// CR before it (or at the very end of the text) is no part of it.
template <class F>
void forEachLine(std::string_view text, F&& f) {
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t nl = text.find('\n', pos);
        Line line;
        line.next = nl == std::string_view::npos ? text.size() : nl + 1;
        size_t end = nl == std::string_view::npos ? text.size() : nl;
        if (end > pos && text[end - 1] == '\r') --end;
        const std::string_view content = trim(text.substr(pos, end - pos));
        if (content.empty()) {
            line.kind = Line::Blank;
        } else if (content.front() == '[') {
            const size_t close = content.find(']');
            line.kind = Line::Header;
            line.name = trim(content.substr(1, close == std::string_view::npos ? std::string_view::npos
                                                                                : close - 1));
        } else if (const size_t eq = content.find('=');
                   content.front() != ';' && eq != std::string_view::npos) {
            line.kind = Line::Entry;
            line.name = trim(content.substr(0, eq));
            size_t v = static_cast<size_t>(content.data() - text.data()) + eq + 1;
            while (v < end && isBlank(text[v])) ++v;
            size_t valueEnd = end;  // blanks after the value are kept by a write
            while (valueEnd > v && isBlank(text[valueEnd - 1])) --valueEnd;
            line.valueBegin = v;
            line.valueEnd = valueEnd;
        } else {
            line.kind = Line::Other;
        }
        if (!f(line)) return;
        pos = line.next;
    }
}

// Where the searched section and key are in the text.
struct Location {
    bool sectionFound = false;
    bool keyFound = false;
    size_t valueBegin = 0, valueEnd = 0;  // the raw value, without the blanks around it
    size_t insertAt = 0;                  // after the section's last non-blank line
};

// Only the first section of the name counts, and in it the first entry of the key.
Location locate(std::string_view text, std::string_view section, std::string_view key) {
    Location loc;
    section = trim(section);
    key = trim(key);
    bool inSection = false;
    forEachLine(text, [&](const Line& line) {
        if (line.kind == Line::Header) {
            if (inSection) return false;
            if (equalsNoCase(line.name, section)) {
                inSection = loc.sectionFound = true;
                loc.insertAt = line.next;
            }
            return true;
        }
        if (!inSection || line.kind == Line::Blank) return true;
        loc.insertAt = line.next;
        if (line.kind == Line::Entry && equalsNoCase(line.name, key)) {
            loc.keyFound = true;
            loc.valueBegin = line.valueBegin;
            loc.valueEnd = line.valueEnd;
            return false;
        }
        return true;
    });
    return loc;
}

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The index's name of a section's key, both in lower case, into `out`: the section's length
// first keeps "a" + "b=c" apart from "a=b" + "c".
void entryName(std::string& out, std::string_view section, std::string_view key) {
    out.clear();
    char length[24];
    const auto end = std::to_chars(length, length + sizeof length, section.size()).ptr;
    out.append(length, end).append(1, ':');
    for (std::string_view part : {section, key})
        for (char c : part) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
}

// Every value a read can find, by section and key, as `locate` finds them: the first section of
// a name and its first entry of a key. Built in one pass, so that the hundreds of reads of one
// file at a window's set-up cost a hash lookup each instead of a walk through the text.
struct IniIndex {
    IniText ini;
    std::unordered_map<std::string, std::pair<size_t, size_t>> values;

    explicit IniIndex(IniText text) : ini(std::move(text)) {
        std::unordered_map<std::string, bool> seenSections;
        std::string section, name;
        bool firstOfItsName = false;
        forEachLine(ini.text, [&](const Line& line) {
            if (line.kind == Line::Header) {
                section = lowerAscii(line.name);
                firstOfItsName = seenSections.emplace(section, true).second;
            } else if (line.kind == Line::Entry && firstOfItsName) {
                entryName(name, section, line.name);
                values.emplace(name, std::make_pair(line.valueBegin, line.valueEnd));
            }
            return true;
        });
    }

    std::optional<std::string_view> find(std::string_view section, std::string_view key) const {
        // A lookup makes no new string once its thread has looked something up.
        thread_local std::string name;
        entryName(name, trim(section), trim(key));
        const auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return std::string_view(ini.text).substr(it->second.first, it->second.second - it->second.first);
    }
};

// Reads of one file come in runs (a window's set-up reads its language file and its skin's
// layout hundreds of times), so a file's text is kept once read, for as long as the file on disk
// is the one that was read: same device, inode, size, modification and change times. A file
// changed in the last two seconds is never kept: a second change within one tick of the file
// system's clock could leave all of those alike, while any change after the text was kept moves
// the change time past the kept one.
class TextCache {
public:
    static TextCache& instance() {
        static TextCache* cache = new TextCache;  // never destroyed: reads may run during exit
        return *cache;
    }

    Load load(const std::string& path, std::shared_ptr<const IniIndex>& out) {
        struct stat st {};
        const bool known = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        if (known) {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto it = m_entries.find(path);
            if (it != m_entries.end() && sameFile(it->second.stat, st)) {
                out = it->second.text;
                return Load::Ok;
            }
        }
        IniText read;
        const Load result = loadFile(path, read);
        if (result != Load::Ok) {
            std::lock_guard<std::mutex> lock(m_mutex);
            forget(path);
            return result;
        }
        auto text = std::make_shared<const IniIndex>(std::move(read));
        out = text;
        std::lock_guard<std::mutex> lock(m_mutex);
        forget(path);
        const size_t bytes = text->ini.text.size();
        if (known && settled(st) && bytes <= kMaxKeptBytes) {
            if (m_bytes + bytes > kMaxKeptBytes) {
                m_entries.clear();
                m_bytes = 0;
            }
            m_bytes += bytes;
            m_entries[path] = Entry{st, std::move(text)};
        }
        return Load::Ok;
    }

private:
    static constexpr size_t kMaxKeptBytes = 8u << 20;

    struct Entry {
        struct stat stat;
        std::shared_ptr<const IniIndex> text;
    };

    static bool sameTime(const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    }
    static bool sameFile(const struct stat& a, const struct stat& b) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
               sameTime(a.st_mtim, b.st_mtim) && sameTime(a.st_ctim, b.st_ctim);
    }
    // Last changed more than two seconds ago (the change time moves with every write, rename
    // and change of mode).
    static bool settled(const struct stat& st) {
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        return st.st_ctim.tv_sec + 2 < now.tv_sec;
    }
    void forget(const std::string& path) {
        const auto it = m_entries.find(path);
        if (it == m_entries.end()) return;
        m_bytes -= it->second.text->ini.text.size();
        m_entries.erase(it);
    }

    std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
    size_t m_bytes = 0;
};

// Number of bytes of `s` that hold as many whole characters as fit in `maxChars` UTF-16 units,
// the platform's character count: a character beyond the basic plane takes two units and is never
// split. A byte that starts no valid sequence (a stray continuation byte, 0xF8 and up) counts as
// one character, as a decoder shows it as one replacement character.
size_t utf8Prefix(std::string_view s, size_t maxChars) {
    auto continuation = [&](size_t i) {
        return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
    };
    size_t units = 0;
    size_t i = 0;
    while (i < s.size()) {
        const auto byte = static_cast<unsigned char>(s[i]);
        size_t length = 1;
        if (byte >= 0xC0 && byte < 0xE0) length = 2;
        else if (byte >= 0xE0 && byte < 0xF0) length = 3;
        else if (byte >= 0xF0 && byte < 0xF8) length = 4;
        const size_t need = length == 4 ? 2 : 1;
        if (units + need > maxChars) return i;
        units += need;
        size_t next = i + 1;
        while (next < i + length && continuation(next)) ++next;
        i = next;
    }
    return s.size();
}

std::string cleanValue(std::string_view raw, size_t maxChars) {
    raw = raw.substr(0, raw.find('\0'));
    raw = trim(raw);
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') raw = raw.substr(1, raw.size() - 2);
    return std::string(raw.substr(0, utf8Prefix(raw, maxChars)));
}

std::optional<std::string> lookup(const std::string& path, std::string_view section,
                                  std::string_view key, size_t maxChars) {
    std::shared_ptr<const IniIndex> ini;
    if (TextCache::instance().load(path, ini) != Load::Ok) return std::nullopt;
    const std::optional<std::string_view> raw = ini->find(section, key);
    if (!raw) return std::nullopt;
    return cleanValue(*raw, maxChars);
}

bool hasAny(std::string_view s, std::string_view chars) {
    return s.find_first_of(chars) != std::string_view::npos;
}

constexpr std::string_view kLineBreaksAndNul("\r\n\0", 3);

bool namesWritable(std::string_view section, std::string_view key) {
    section = trim(section);
    key = trim(key);
    if (section.empty() || hasAny(section, kLineBreaksAndNul) || hasAny(section, "]")) return false;
    if (key.empty() || hasAny(key, kLineBreaksAndNul) || hasAny(key, "=")) return false;
    return key.front() != '[' && key.front() != ';';
}

std::string_view lineEnding(std::string_view text) {
    const size_t nl = text.find('\n');
    return (nl != std::string_view::npos && nl > 0 && text[nl - 1] == '\r') ? "\r\n" : "\n";
}

}  // namespace

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view def,
                                size_t maxChars) const {
    if (auto value = lookup(m_path, section, key, maxChars)) return std::move(*value);
    return std::string(def.substr(0, utf8Prefix(def, maxChars)));
}

bool IniFile::hasKey(std::string_view section, std::string_view key) const {
    return lookup(m_path, section, key, 0).has_value();
}

int IniFile::readInt(std::string_view section, std::string_view key, int def) const {
    const auto value = lookup(m_path, section, key, kIniValueMaxChars);
    if (!value) return def;
    std::string_view s = *value;
    const bool negative = !s.empty() && s.front() == '-';
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
    long long n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        if (n > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) n = -n;
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

namespace {

// Sets one value in the text as writeString describes; the names and value are already checked.
void setValue(std::string& text, std::string_view section, std::string_view key, std::string_view value) {
    const std::string eol(lineEnding(text));
    const Location loc = locate(text, section, key);
    if (loc.keyFound) {
        text.replace(loc.valueBegin, loc.valueEnd - loc.valueBegin, value);
        return;
    }
    std::string lines;
    if (!loc.sectionFound) lines.append("[").append(trim(section)).append("]").append(eol);
    lines.append(trim(key)).append("=").append(value).append(eol);
    const size_t at = loc.sectionFound ? loc.insertAt : text.size();
    // A last line without its line break gets one first; a lone CR at the very end already reads
    // as the end of its line, so it only needs the LF (CR CR LF would read as a CR in the value).
    if (at == text.size() && !text.empty() && text.back() != '\n')
        lines.insert(0, text.back() == '\r' ? std::string("\n") : eol);
    text.insert(at, lines);
}

}  // namespace

bool IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) const {
    const IniValue one{std::string(key), std::string(value)};
    return writeStrings(section, std::span<const IniValue>(&one, 1));
}

bool IniFile::writeStrings(std::string_view section, std::span<const IniValue> values) const {
    for (const IniValue& v : values)
        if (hasAny(v.value, kLineBreaksAndNul) || !namesWritable(section, v.key)) return false;
    IniText ini;
    if (loadFile(m_path, ini) == Load::Unreadable) return false;
    for (const IniValue& v : values) setValue(ini.text, section, v.key, v.value);
    // A text that itself begins with U+FEFF (a UTF-16 file's first character) keeps it only
    // behind a mark of its own: without one the next read would take it for the mark.
    if (ini.utf8Bom || std::string_view(ini.text).starts_with("\xEF\xBB\xBF"))
        ini.text.insert(0, "\xEF\xBB\xBF");
    return WriteFileAtomically(m_path, ini.text);
}

// The read-only rule is the ini functions' own: a file without its owner's write permission is
// refused as writing it in place would be.
bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    std::error_code ec;
    const auto old = fs::status(path, ec);  // through a link: the file it names
    if (fs::exists(old) && (old.permissions() & fs::perms::owner_write) == fs::perms::none) return false;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    return bool(ReplaceFile(path, std::span<const uint8_t>(data, bytes.size())));
}

}  // namespace tarnel
