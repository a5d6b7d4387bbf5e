// The settings store over QSettings: the tool's own key "Vornak_TX48RGB" keeps the top-level
// values (the language choice), the framework store ("Tarnel_Ostrel", then the application name)
// keeps the sections ("PROFILES": "Flip", the record-delay choice, the profile list). On Linux
// both are files under the user's configuration folder; on Windows the same names are registry
// keys.
#pragma once
#include <QSettings>
#include <QString>
#include <memory>

#include "storage/settings_store.h"

namespace tarnel {

inline constexpr const char* kToolKeyName = "Vornak_TX48RGB";
inline constexpr const char* kSettingsBaseName = "Tarnel_Ostrel";
inline constexpr const char* kApplicationName = "Vornak TX48-RGB gaming Keyboard";

class QtSettingsStore : public SettingsStore {
public:
    // The two stores in files of the user's configuration folder `configHome`:
    // <configHome>/Vornak_TX48RGB.conf and
    // <configHome>/Tarnel_Ostrel/Vornak TX48-RGB gaming Keyboard.conf.
    explicit QtSettingsStore(const QString& configHome);
    ~QtSettingsStore() override;

    std::optional<std::string> readText(std::string_view section,
                                        std::string_view name) const override;
    // Written through at once; false when the file cannot be written.
    bool writeText(std::string_view section, std::string_view name,
                   std::string_view value) override;

    QString toolFile() const { return m_tool->fileName(); }
    QString frameworkFile() const { return m_framework->fileName(); }

private:
    QSettings& storeFor(std::string_view section) const;

    std::unique_ptr<QSettings> m_tool, m_framework;
};

}  // namespace tarnel
