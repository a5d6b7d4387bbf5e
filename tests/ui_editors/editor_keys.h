// Key events as X11 and Wayland deliver them (native scan code = evdev code + 8), and the
// screenshots of the editor's tests.
#pragma once
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <initializer_list>

#include "platform/key_event_adapter.h"

namespace tarnel::testing {

// Sends a key event for `evdev` to `target` as the window system would; true when something
// took it (the editor swallowed it).
inline bool SendKey(QWidget* target, QEvent::Type type, uint32_t evdev, bool autoRepeat = false,
                    int qtKey = Qt::Key_unknown) {
    QKeyEvent event(type, qtKey, Qt::NoModifier, NativeScanCodeOfEvdev(evdev), 0, 0, QString(), autoRepeat);
    return QApplication::sendEvent(target, &event);
}
inline void TapKey(QWidget* target, uint32_t evdev) {
    SendKey(target, QEvent::KeyPress, evdev);
    SendKey(target, QEvent::KeyRelease, evdev);
}

inline QString ShotPath(const QString& name) { return QDir(QStringLiteral(TARNEL_SHOT_DIR)).filePath(name); }

// The screen as a user sees it: each given top-level window painted where it stands.
inline QImage ScreenShot(std::initializer_list<QWidget*> windows) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QImage image(screen.size(), QImage::Format_RGB32);
    image.fill(QColor(0x30, 0x34, 0x3C));
    QPainter painter(&image);
    for (QWidget* w : windows) painter.drawPixmap(w->geometry().topLeft() - screen.topLeft(), w->grab());
    return image;
}

}  // namespace tarnel::testing
