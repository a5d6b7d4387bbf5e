// The tray icon: shows whether the keyboard is connected (icons 128, 141, 142 of the skin), its
// menu opens the window or the About dialog or ends the program, and a double click opens the
// window. Icon changes may be asked for from any thread; they are carried out on the UI thread,
// one at a time and in the order asked.
#pragma once
#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <functional>
#include <map>
#include <vector>

class QMenu;

namespace tarnel {

inline constexpr int kTrayEntryId = 140;
inline constexpr int kTrayTipLimit = 127;

class CTrayIcon : public QObject {
    Q_OBJECT
public:
    CTrayIcon();
    ~CTrayIcon() override;

    // Checks "icon_<id>.png" for 128, 141 and 142 in `skinDir` (there, with a sound header) and
    // decodes the first, which the tray and the window show from the start; false, naming the
    // file, when one cannot be loaded. The others are decoded when first shown, and one that
    // cannot be decoded then is signalled with pictureFailed (the tray keeps its icon).
    bool LoadIcons(const QString& skinDir, QString* error);
    // Adds the entry with `iconId` and `tip` (cut to 127 characters). The entry is shown
    // whenever a tray host is there, also one that appears or restarts later. True when a
    // tray host is there now.
    bool CreateTray(const QString& tip, int iconId);
    void RemoveTray();
    bool created() const { return m_created; }
    bool trayAvailable() const;

    // From any thread. SetTrayIcon shows `id` (and remembers it when `remember`);
    // RestoreTrayIcon shows the remembered icon again. The tray is touched only when the icon
    // differs from the one shown.
    void SetTrayIcon(int id, bool remember);
    void RestoreTrayIcon();

    // The icon, decoded now if it was not yet; a null icon when it cannot be.
    QIcon icon(int id);
    bool iconDecoded(int id) const { return m_icons.count(id) != 0; }
    int trayIconId() const { return m_trayIconId; }
    int rememberedIconId() const { return m_remembered; }
    const QString& tip() const { return m_tip; }
    // Every icon the tray was given, in order (the tray's own record of its changes).
    const std::vector<int>& iconHistory() const { return m_history; }
    QMenu* menu() const { return m_menu; }
    QSystemTrayIcon* entry() const { return m_entry; }

    // Stands in for the platform's answer whether a tray host is there (tests).
    void setTrayProbe(std::function<bool()> probe) { m_probe = std::move(probe); }

    // The mouse over the icon: a double click opens the window.
    void Activated(QSystemTrayIcon::ActivationReason reason);

signals:
    void openRequested();   // 32771
    void aboutRequested();  // 32773
    void exitRequested();   // 32774
    // An icon checked at start could not be decoded when it was first to be shown.
    void pictureFailed(const QString& error);

private:
    void apply(int id, bool remember, bool restore);
    const QIcon* decoded(int id);

    QSystemTrayIcon* m_entry = nullptr;
    QMenu* m_menu = nullptr;
    std::map<int, QString> m_paths;  // checked, by icon id
    std::map<int, QIcon> m_icons;    // decoded
    std::vector<int> m_history;
    QString m_tip;
    std::function<bool()> m_probe;
    bool m_created = false;
    bool m_removed = false;
    int m_trayIconId = 0;
    int m_remembered = 128;
};

}  // namespace tarnel
