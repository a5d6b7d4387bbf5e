/*
 * Keeps one system tray entry, whose icon the caller switches between skin pictures, and a
 * three-item context menu whose actions are re-emitted as signals. LoadIcons checks all three skin
 * files but decodes only the disconnected one. decoded() decodes the others when first shown and
 * caches them in m_icons. Icon requests have effect only between CreateTray and RemoveTray, and
 * nothing here clears m_removed, so a removal stays final. SetTrayIcon and RestoreTrayIcon from
 * other threads are queued onto the object's thread, where apply updates the remembered id, the
 * shown icon and the history.
 */
#include "ui/main/tray_icon.h"

#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QThread>

#include "devicelink/event_observer.h"
#include "ui/main/window_messages.h"
#include "ui/skin/base_dialog.h"

namespace tarnel {

// The menu has no parent and is deleted in the destructor.
CTrayIcon::CTrayIcon() : m_menu(new QMenu) {
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    // The captions are the program's own, the same in every language.
    const std::pair<MenuCommand, QString> items[] = {
        {MenuCommand::Open, QString::fromUtf8("\u6253\u5F00(&O)")},
        {MenuCommand::About, QString::fromUtf8("\u5173\u4E8E(&A)")},
        {MenuCommand::Exit, QString::fromUtf8("\u9000\u51FA(&x)")},
    };
    for (const auto& [command, caption] : items) {
        QAction* action = m_menu->addAction(caption);
        // Each action carries its MenuCommand in its data.
        action->setData(static_cast<int>(command));
    }
    const QList<QAction*> actions = m_menu->actions();
    // The indexes 0..2 follow the insertion order Open, About, Exit. Reordering the items would
    // change which signal each action emits.
    m_menu->setDefaultAction(actions[0]);
    connect(actions[0], &QAction::triggered, this, &CTrayIcon::openRequested);
    connect(actions[1], &QAction::triggered, this, &CTrayIcon::aboutRequested);
    connect(actions[2], &QAction::triggered, this, &CTrayIcon::exitRequested);
}

CTrayIcon::~CTrayIcon() {
    // QSystemTrayIcon does not take ownership of its context menu, so the entry is deleted first
    // and the menu after it.
    delete m_entry;
    delete m_menu;
}

bool CTrayIcon::LoadIcons(const QString& skinDir, QString* error) {
    const QDir dir(skinDir);
    // Both maps are cleared so a second call starts fresh. A failure partway through leaves only
    // the paths checked before it.
    m_paths.clear();
    m_icons.clear();
    for (int id : {kTrayIconDisconnected, kTrayIconConnected, kTrayIconEvent}) {
        // For example, id 141 gives "icon_141.png" inside skinDir.
        const QString path = dir.filePath(QStringLiteral("icon_%1.png").arg(id));
        if (!CheckPicture(path).ok) {
            if (error) *error = QStringLiteral("Cannot load the tray icon \"%1\"").arg(path);
            return false;
        }
        m_paths[id] = path;
    }
    // Only the disconnected icon is decoded now, because the tray and the window show it from the
    // start.
    if (!decoded(kTrayIconDisconnected)) {
        if (error) *error = QStringLiteral("Cannot load the tray icon \"%1\"").arg(m_paths[kTrayIconDisconnected]);
        return false;
    }
    return true;
}

// Decoded through the skin's picture loader: one image handler for the file's format, where an
// icon made from the file name would load and ask every image plugin first.
const QIcon* CTrayIcon::decoded(int id) {
    // A cached icon is returned directly. The pointer stays valid because std::map nodes do not
    // move.
    if (const auto it = m_icons.find(id); it != m_icons.end()) return &it->second;
    const auto path = m_paths.find(id);
    // An id that LoadIcons never checked yields null, and no decode is attempted.
    if (path == m_paths.end()) return nullptr;
    QImage picture;
    // A failed decode is not cached, so the next request tries the file again.
    if (!LoadPicture(path->second, picture).ok) return nullptr;
    return &(m_icons[id] = QIcon(QPixmap::fromImage(picture)));
}

QIcon CTrayIcon::icon(int id) {
    const QIcon* icon = decoded(id);
    return icon ? *icon : QIcon();
}

bool CTrayIcon::trayAvailable() const { return m_probe ? m_probe() : QSystemTrayIcon::isSystemTrayAvailable(); }

bool CTrayIcon::CreateTray(const QString& tip, int iconId) {
    // A repeated call changes nothing and returns the first call's answer.
    if (m_entry) return m_created;
    m_tip = tip.left(kTrayTipLimit);
    m_entry = new QSystemTrayIcon;
    m_entry->setIcon(icon(iconId));
    m_entry->setToolTip(m_tip);
    m_entry->setContextMenu(m_menu);
    connect(m_entry, &QSystemTrayIcon::activated, this, &CTrayIcon::Activated);
    m_trayIconId = iconId;
    m_history.push_back(iconId);
    // Shown even without a tray host now: the platform adds the entry when one appears and
    // adds it again when the host restarts.
    m_entry->show();
    // m_created records whether a tray host was there at creation time. It is not updated if a
    // host appears later.
    m_created = trayAvailable();
    return m_created;
}

void CTrayIcon::RemoveTray() {
    // The entry is hidden but kept. m_removed then blocks every later icon change.
    if (m_entry) m_entry->hide();
    m_created = false;
    m_removed = true;
    m_trayIconId = 0;
}

void CTrayIcon::Activated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick) emit openRequested();
}

void CTrayIcon::SetTrayIcon(int id, bool remember) {
    // On the object's own thread the change is applied at once. From any other thread it is
    // queued, and queued calls run in the order they were asked.
    if (QThread::currentThread() == thread())
        apply(id, remember, false);
    else
        QMetaObject::invokeMethod(this, [this, id, remember] { apply(id, remember, false); }, Qt::QueuedConnection);
}

void CTrayIcon::RestoreTrayIcon() {
    if (QThread::currentThread() == thread())
        apply(0, false, true);
    else
        QMetaObject::invokeMethod(this, [this] { apply(0, false, true); }, Qt::QueuedConnection);
}

void CTrayIcon::apply(int id, bool remember, bool restore) {
    if (!m_entry || m_removed) return;  // before creation and after removal: no effect
    // A restore replaces the id with the remembered one and does not touch m_remembered, since
    // remember is false.
    if (restore) id = m_remembered;
    // The id is remembered before the check below. For example, SetTrayIcon(141, true) while 141
    // is already shown still updates m_remembered.
    if (remember) m_remembered = id;
    // An icon already shown, or an unchecked id, leaves the tray and the history unchanged.
    if (id == m_trayIconId || !m_paths.count(id)) return;
    const QIcon* icon = decoded(id);
    if (!icon) {
        // When a decode fails, the signal is emitted and both the shown icon and m_trayIconId stay
        // as they were.
        emit pictureFailed(QStringLiteral("Cannot load the tray icon \"%1\"").arg(m_paths[id]));
        return;
    }
    m_entry->setIcon(*icon);
    m_trayIconId = id;
    m_history.push_back(id);
}

}  // namespace tarnel
