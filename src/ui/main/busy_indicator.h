// The busy picture of the main window (control 1177): ten pictures "jdt1.bmp".."jdt10.bmp"
// shown in turn every 50 ms (timer 1050) while Apply writes the keyboard. Apply blocks the UI
// thread, so the transfer's progress calls Pump(), which shows the next picture when its time
// has come and repaints the picture at once (repaint() handles no other events, so nothing can
// reach the profile image meanwhile).
#pragma once
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QString>
#include <array>

#include "ui/skin/base_dialog.h"

class QLabel;
class QWidget;

namespace tarnel {

inline constexpr int kBusyControl = 1177;
inline constexpr int kBusyFrameCount = 10;
inline constexpr int kBusyFrameMs = 50;
inline constexpr int kBusyHideDelayMs = 100;

class BusyIndicator : public QObject {
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget& window);
    ~BusyIndicator() override;

    // Places the picture ("CONTROL_JDTStatic") and checks the ten pictures in `skinDir` (there,
    // with a sound header); on failure the status names the file. They are decoded by
    // ShowPictures, so a program that stays in the tray never holds them.
    SkinStatus Setup(const std::string& skinIni, const QString& skinDir);
    // Decodes the ten pictures, unless done already: at the window's first drawing, the only
    // place the busy picture is ever seen. A running animation gets its picture at once.
    SkinStatus ShowPictures();
    bool picturesDecoded() const { return m_decoded; }

    // Apply begins: the picture shows its first frame and the animation runs.
    void Start();
    // Called during the transfer (UI thread): the next frame when 50 ms have passed.
    void Pump();
    // Apply ended: the animation stops and the picture hides 100 ms later.
    void Stop();

    bool running() const { return m_running; }
    // Shown in the window (whether or not the window itself is on the screen).
    bool visible() const;
    int framesShown() const { return m_framesShown; }  // since construction
    int nextFrame() const { return m_counter; }
    // The longest time between two pictures since the last Start (ms).
    qint64 longestGapMs() const { return m_longestGapMs; }
    QLabel* picture() const { return m_picture; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void advance(bool paintNow);

    QLabel* m_picture = nullptr;
    QString m_dir;
    std::array<QImage, kBusyFrameCount> m_frames;  // null until ShowPictures
    bool m_decoded = false;
    QBasicTimer m_timer;      // timer 1050
    QBasicTimer m_hideTimer;  // the 100 ms before the picture hides
    QElapsedTimer m_sinceFrame;
    int m_counter = 0;
    int m_framesShown = 0;
    qint64 m_longestGapMs = 0;
    bool m_running = false;
};

}  // namespace tarnel
