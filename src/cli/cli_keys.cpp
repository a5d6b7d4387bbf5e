/*
 * Turns the words of tarnelctl's arguments into values. ParseKey resolves a key written as a hex
 * id, a row-based skin name, a G-key, Fn, the language file's name or an alias from kKeyAliases
 * into a KeyRef. ParseColor and ColorText convert between RRGGBB text and the packed value red |
 * green << 8 | blue << 16. SplitAssignment splits FIELD=VALUE words. KeyRef's methods then map a
 * parsed key to its colour position, key bank slot and skin name: Fn and the G-keys are handled by
 * their flags, and matrix keys are handled by keyId. Utf8Of, Lower and KeyAliases are text helpers
 * for the output.
 */
#include "cli/cli_keys.h"

#include <charconv>

#include "cli/cli_options.h"
#include "model/key_action.h"

namespace tarnel {
namespace {

// The length is checked before parsing, so with maxDigits 3, "01E" passes and "001E" is refused.
// from_chars in base 16 takes both upper- and lower-case digits but no "0x" prefix and no sign.
// The ptr != end test refuses trailing text such as "1EZ".
std::optional<unsigned> parseHex(const std::string& text, size_t maxDigits) {
    unsigned value = 0;
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, 16);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// A key id that names a key of the table (a row with a name or a keyboard code).
bool isKey(uint32_t keyId) {
    // An id with no table entry, or a row with neither a language key nor a device code, is not a
    // key.
    const KeyTableEntry* entry = keyEntry(keyId);
    return entry && (*entry->langKey || entry->deviceCode);
}

// Used by the "0x" and "key_" forms, so an id that lands on an unused table row gives no result
// instead of an unnamed key.
std::optional<KeyRef> matrixKey(uint32_t keyId, const LangLookup& lang) {
    if (!isKey(keyId)) return std::nullopt;
    return KeyRefOf(uint16_t(keyId), lang);
}

// keyId stays 0, so slot(), colorPosition() and skinName() take their G-key branch.
KeyRef gKey(int number) {
    KeyRef key;
    key.gKey = number;
    key.name = "G" + std::to_string(number);
    return key;
}

// keyId stays 0, and slot() gives -1 for it, because Fn takes no assignment.
KeyRef fnKey() {
    KeyRef key;
    key.fn = true;
    key.name = "Fn";
    return key;
}

// Other names a key is known by: the key table's English names where the language file words
// them differently, and common spellings. Matched in any case, after the language file's names.
struct KeyAlias {
    uint16_t keyId;
    const char* name;
};
// Some ids have several entries; for example 0x01D has "Left Ctrl", "LCtrl" and "Control".
// ParseKey tries these only after the language file's names, so a language name that equals an
// alias wins. Lower changes only ASCII letters, so "↑" matches only byte for byte.
constexpr KeyAlias kKeyAliases[] = {
    {0x001, "Escape"},      {0x00E, "BkSp"},          {0x01C, "Return"},
    {0x01D, "Left Ctrl"},   {0x01D, "LCtrl"},         {0x01D, "Control"},
    {0x02A, "Left Shift"},  {0x02A, "LShift"},        {0x038, "Left Alt"},
    {0x038, "LAlt"},        {0x15B, "Left Win"},      {0x15B, "LWin"},
    {0x15B, "Super"},       {0x11D, "RCtrl"},         {0x036, "RShift"},
    {0x138, "RAlt"},        {0x138, "AltGr"},         {0x15C, "RWin"},
    {0x15D, "Menu"},        {0x039, "Spacebar"},      {0x03A, "CapsLock"},
    {0x145, "NumLock"},     {0x046, "ScrollLock"},    {0x137, "PrtSc"},
    {0x137, "PrintScreen"}, {0x152, "Ins"},           {0x153, "Del"},
    {0x149, "PgUp"},        {0x151, "PgDn"},          {0x029, "Grave"},
    {0x029, "Backtick"},    {0x02B, "Backslash"},     {0x148, "↑"},
    {0x150, "↓"},           {0x14B, "←"},             {0x14D, "→"},
    {0x148, "Up Arrow"},
    {0x150, "Down Arrow"},  {0x14B, "Left Arrow"},    {0x14D, "Right Arrow"},
    {0x064, "F13"},         {0x070, "ROMA"},          {0x079, "CHG"},
    {0x07B, "N-CHG"},       {0x110, "Prev Track"},    {0x110, "Previous"},
    {0x119, "Next"},        {0x122, "Play"},          {0x122, "Pause Play"},
    {0x124, "Stop Play"},   {0x12E, "V-"},            {0x12E, "Vol-"},
    {0x130, "V+"},          {0x130, "Vol+"},          {0x120, "Volume Mute"},
    {0x121, "Calc"},        {0x132, "WWW Home"},      {0x165, "WWW Search"},
    {0x166, "WWW Favorite"}, {0x167, "WWW Refresh"},  {0x168, "WWW Stop"},
    {0x169, "WWW Forward"}, {0x16A, "WWW Back"},      {0x16B, "My PC"},
    {0x16D, "Player"},      {0x16E, "Pan Left"},      {0x16F, "Pan Right"},
    {0x161, "Roll Up"},     {0x162, "Roll Down"},     {0x174, "Zoom-"},
    {0x175, "Zoom+"},       {0x171, "Left Click"},    {0x172, "Right Click"},
    {0x173, "Middle Click"},
};

}  // namespace

// Scans the whole alias table and keeps every name of the id in table order. An id with no alias
// gives an empty vector.
std::vector<std::string> KeyAliases(uint16_t keyId) {
    std::vector<std::string> names;
    for (const KeyAlias& alias : kKeyAliases)
        if (alias.keyId == keyId) names.emplace_back(alias.name);
    return names;
}

// A high surrogate followed by a low one is joined, and ++i consumes the low one. For example,
// D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its partner
// becomes U+FFFD.
std::string Utf8Of(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        // The code point's size picks one to four bytes. For example, U+00E9 becomes 0xC0 | 3 =
        // C3, then 0x80 | 0x29 = A9.
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Only A-Z change. Bytes of multibyte UTF-8 lie outside that range, so they pass through
// untouched.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// Fn has a fixed position, and all nine G-keys share one position. A matrix key goes through its
// control number, and a control of 0 means the key has no LED, which gives -1.
int KeyRef::colorPosition() const {
    if (fn) return kFnLedIndex;
    if (gKey) return kGKeyLedIndex;
    int control = controlOfKeyId(keyId);
    return control ? ledIndexOfControl(control) : -1;
}

// The G-keys take consecutive slots: G1 is kFirstSpecialSlot and G9 is kFirstSpecialSlot + 8.
// Matrix keys come from SlotOfKey.
int KeyRef::slot() const {
    if (fn) return -1;
    if (gKey) return kFirstSpecialSlot + gKey - 1;
    return SlotOfKey(keyId);
}

std::string KeyRef::skinName() const {
    if (fn) return std::string(kFnSkinName);
    if (gKey) return gKeySkinName(gKey);
    return keySkinName(keyId);
}

// Does not check that the id names a key. Inside this file, ParseKey passes only ids taken from a
// table row, from the alias list or already checked by matrixKey.
KeyRef KeyRefOf(uint16_t keyId, const LangLookup& lang) {
    KeyRef key;
    key.keyId = keyId;
    key.name = keyDisplayName(keyId, lang);
    return key;
}

// The text is lowercased once, and the forms are tried in a fixed order: Fn, G-keys, "0x" ids,
// "key_" rows, language names, then aliases. The first form that matches wins. For example,
// "FUNC_G3" becomes "func_g3", the prefix "func_g" leaves "3", and the result is G3. A G number
// outside 1..kGKeyCount falls through to the name lookups.
std::optional<KeyRef> ParseKey(const std::string& text, const LangLookup& lang) {
    std::string lower = Lower(text);
    if (lower == "key_fn" || lower == "fn") return fnKey();
    for (const std::string prefix : {"func_g", "g"}) {
        if (!startsWith(lower, prefix)) continue;
        std::optional<int> n = ParseIntInRange(lower.substr(prefix.size()), 1, kGKeyCount);
        if (n) return gKey(*n);
    }
    // Takes at most three hex digits after "0x", so "0x01E" and "0x1e" give the same id. A failure
    // here returns nothing at once and does not fall through to names.
    if (startsWith(lower, "0x")) {
        std::optional<unsigned> id = parseHex(lower.substr(2), 3);
        return id ? matrixKey(*id, lang) : std::nullopt;
    }
    // The digits are read as a row index of the key table, not as an id; keyIdOfRow turns the row
    // into an id. A row at or past kKeyTableRows gives nothing.
    if (startsWith(lower, "key_")) {
        std::optional<unsigned> row = parseHex(lower.substr(4), 3);
        if (row && *row < unsigned(kKeyTableRows)) return matrixKey(keyIdOfRow(int(*row)), lang);
        return std::nullopt;
    }
    // Rows without a language key are skipped. The row's English text is compared in lower case,
    // and the first matching row wins.
    for (int row = 0; row < kKeyTableRows; ++row) {
        const KeyTableEntry& entry = keyTable()[size_t(row)];
        if (*entry.langKey && Lower(lang(entry.langKey)) == lower)
            return KeyRefOf(keyIdOfRow(row), lang);
    }
    for (const KeyAlias& alias : kKeyAliases)
        if (Lower(alias.name) == lower) return KeyRefOf(alias.keyId, lang);
    return std::nullopt;
}

// Takes an optional '#' and then exactly six hex digits, so "#FFF" is refused. The bytes are
// reordered so red is lowest: "FF8000" gives 0xFF | 0x80 << 8 | 0x00 << 16 = 0x0080FF.
std::optional<uint32_t> ParseColor(const std::string& text) {
    std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (digits.size() != 6) return std::nullopt;
    std::optional<unsigned> rgb = parseHex(digits, 6);
    if (!rgb) return std::nullopt;
    uint8_t red = uint8_t(*rgb >> 16), green = uint8_t(*rgb >> 8), blue = uint8_t(*rgb);
    return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
}

// Each byte becomes two upper-case hex digits, high nibble first: (255, 128, 0) gives "FF8000".
std::string ColorText(uint8_t red, uint8_t green, uint8_t blue) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : {red, green, blue}) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

// Reverses ParseColor's packing, taking red from the lowest byte: 0x0080FF gives "FF8000".
std::string ColorText(uint32_t color) {
    return ColorText(uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16));
}

// Splitting at the last '=' lets the key "=" be written: "==FF0000" splits at index 1 into "=" and
// "FF0000". An empty value is kept, so "effect=" gives ("effect", "").
std::optional<std::pair<std::string, std::string>> SplitAssignment(const std::string& text) {
    size_t eq = text.rfind('=');  // the value never holds one; a key name may ("=")
    if (eq == std::string::npos || eq == 0) return std::nullopt;
    return std::make_pair(text.substr(0, eq), text.substr(eq + 1));
}

}  // namespace tarnel
