/*
 * Maps section and name pairs onto two INI-format QSettings files. An empty section uses the tool
 * file with the bare name as key, and any other section uses the framework file under
 * "section/name". Both files are opened in the constructor and live as long as the store.
 */
#include "platform/qt_settings_store.h"

#include <QDir>

namespace tarnel {
namespace {

QString key(std::string_view section, std::string_view name) {
    QString n = QString::fromUtf8(name.data(), qsizetype(name.size()));
    if (section.empty()) return n;
    // Example: section "PROFILES" and name "Flip" give the key "PROFILES/Flip", which QSettings
    // keeps in the [PROFILES] group.
    return QString::fromUtf8(section.data(), qsizetype(section.size())) + '/' + n;
}

}  // namespace

QtSettingsStore::QtSettingsStore(const QString& configHome) {
    const QDir dir(configHome);
    m_tool = std::make_unique<QSettings>(dir.filePath(QString(kToolKeyName) + ".conf"),
                                         QSettings::IniFormat);
    m_framework = std::make_unique<QSettings>(
        dir.filePath(QString(kSettingsBaseName) + '/' + kApplicationName + ".conf"),
        QSettings::IniFormat);
}

QtSettingsStore::~QtSettingsStore() = default;

QSettings& QtSettingsStore::storeFor(std::string_view section) const {
    return section.empty() ? *m_tool : *m_framework;
}

std::optional<std::string> QtSettingsStore::readText(std::string_view section,
                                                     std::string_view name) const {
    QSettings& store = storeFor(section);
    const QVariant value = store.value(key(section, name));
    // A key that is not present gives nothing rather than an empty text.
    if (!value.isValid()) return std::nullopt;
    return value.toString().toStdString();
}

bool QtSettingsStore::writeText(std::string_view section, std::string_view name,
                                std::string_view value) {
    QSettings& store = storeFor(section);
    // A read-only file is refused before any value is set, so the in-memory store is not changed
    // either.
    if (!store.isWritable()) return false;
    store.setValue(key(section, name), QString::fromUtf8(value.data(), qsizetype(value.size())));
    // sync writes the file now and updates status(), so a failed write shows up in this call's
    // result.
    store.sync();
    return store.status() == QSettings::NoError;
}

}  // namespace tarnel
