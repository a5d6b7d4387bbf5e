/*
 * Builds the language file names and paths, reads texts from the chosen language's file, and
 * decides which language is in use. GetLanguageId keeps the choice in the settings store, mapping
 * the system's id through the table with a fallback. GetLanguageIndex turns that id into a table
 * index. LangText's lookups take that index to pick one of the paths it made at construction.
 */
#include "storage/lang_text.h"

#include "common/safe_format.h"
#include "storage/ini_file.h"

namespace tarnel {
namespace {

// Chinese (Hong Kong) is offered the texts of Chinese (PRC).
constexpr uint32_t kLanguageHongKong = 0x0C04;
constexpr uint32_t kLanguageChinese = 0x0804;

// An empty slot holds 0, so an id of 0 never counts as being in the table.
bool inTable(uint32_t id) {
    for (uint32_t entry : kLanguageTable)
        if (entry != 0 && entry == id) return true;
    return false;
}

}  // namespace

std::string LanguageFileName(uint32_t languageId) {
    return SafeFormatNumber("Lang%04X.ini", static_cast<long long>(languageId));
}

// Empty slots fall back as well, so every path LangText builds names a real language's file: with
// this table, slots 1 and 2 both give Lang0409.ini.
uint32_t LanguageIdAt(int index) {
    if (index < 0 || index >= static_cast<int>(kLanguageTable.size()) ||
        kLanguageTable[static_cast<size_t>(index)] == 0)
        return kLanguageTable[0];
    return kLanguageTable[static_cast<size_t>(index)];
}

LangText::LangText(std::string programDir) : m_dir(std::move(programDir)) {
    // An empty folder gets no separator, so the paths stay bare file names.
    if (!m_dir.empty() && m_dir.back() != '/' && m_dir.back() != '\\') m_dir += '/';
    // Made once: the window looks up hundreds of texts at start.
    for (std::size_t i = 0; i < kLanguageTable.size(); ++i)
        m_paths[i] = m_dir + LanguageFileName(LanguageIdAt(static_cast<int>(i)));
}

const std::string& LangText::FilePath(int languageIndex) const {
    // An index outside the table reads the first language's file, as LanguageIdAt does.
    const bool inRange = languageIndex >= 0 && languageIndex < static_cast<int>(m_paths.size());
    return m_paths[inRange ? static_cast<std::size_t>(languageIndex) : 0];
}

std::string LangText::Lookup(std::string_view section, std::string_view key, int languageIndex) const {
    return IniFile(FilePath(languageIndex)).readString(section, key, kLangMissingText);
}

std::string LangText::Text(std::string_view key, int languageIndex) const {
    return Lookup(kLangSectionText, key, languageIndex);
}

std::string LangText::Light(std::string_view key, int languageIndex) const {
    return Lookup(kLangSectionLight, key, languageIndex);
}

std::string LangText::Mode(int effectNumber, int languageIndex) const {
    return Lookup(kLangSectionMode, std::to_string(effectNumber), languageIndex);
}

uint32_t GetLanguageId(SettingsStore& store, uint32_t systemLanguageId) {
    const auto stored = store.readNumber(kLanguageIdSection, kLanguageIdName);
    if (!stored) store.writeNumber(kLanguageIdSection, kLanguageIdName, 0);
    if (stored && *stored != 0) return *stored;

    // With this table, a system id of 0x0C04 becomes 0x0804, which the table lacks, so 0x0409 is
    // stored.
    uint32_t id = systemLanguageId == kLanguageHongKong ? kLanguageChinese : systemLanguageId;
    if (!inTable(id)) id = kFallbackLanguageId;
    store.writeNumber(kLanguageIdSection, kLanguageIdName, id);
    return id;
}

int GetLanguageIndex(SettingsStore& store, uint32_t systemLanguageId) {
    const uint32_t id = GetLanguageId(store, systemLanguageId);
    for (size_t i = 0; i < kLanguageTable.size(); ++i)
        if (kLanguageTable[i] != 0 && kLanguageTable[i] == id) return static_cast<int>(i);
    // GetLanguageId returns a stored id outside the table as it is, so such an id lands here on
    // index 0.
    return 0;
}

}  // namespace tarnel
