/*
 * Drives the busy animation: a hidden label that steps through ten skin frames. Setup places the
 * label and only checks the frames, remembering their folder; ShowPictures decodes them once.
 * Start runs a 50 ms timer, and Pump lets a blocked UI thread step frames itself. After Stop,
 * frames keep stepping until a second timer hides the label 100 ms later.
 */
#include "ui/main/busy_indicator.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QTimerEvent>
#include <QWidget>
#include <algorithm>

#include "ui/skin/skin_place.h"

namespace tarnel {

BusyIndicator::BusyIndicator(QWidget& window) : m_picture(new QLabel(&window)) {
    m_picture->setObjectName(QStringLiteral("busy"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->hide();
}

BusyIndicator::~BusyIndicator() = default;

namespace {
QString framePath(const QString& skinDir, int index) {
    // Index 0 gives "jdt1.bmp" and index 9 gives "jdt10.bmp".
    return QDir(skinDir).filePath(QStringLiteral("jdt%1.bmp").arg(index + 1));
}
}  // namespace

SkinStatus BusyIndicator::Setup(const std::string& skinIni, const QString& skinDir) {
    PlaceControl(*m_picture, skinIni, "BUTTONINFO", "CONTROL_JDTStatic");
    // Cleared first, so a failed check leaves m_dir empty and ShowPictures refuses.
    m_frames = {};
    m_decoded = false;
    m_dir.clear();
    for (int i = 0; i < kBusyFrameCount; ++i)
        if (SkinStatus status = CheckPicture(framePath(skinDir, i)); !status.ok) return status;
    m_dir = skinDir;
    return {};
}

SkinStatus BusyIndicator::ShowPictures() {
    if (m_decoded) return {};
    if (m_dir.isEmpty()) return {false, QStringLiteral("The busy pictures were not checked")};
    // Decoded into a local array, so a failure part way leaves m_frames and m_decoded unchanged.
    std::array<QImage, kBusyFrameCount> frames;
    for (int i = 0; i < kBusyFrameCount; ++i)
        if (SkinStatus status = LoadPicture(framePath(m_dir, i), frames[size_t(i)]); !status.ok) return status;
    m_frames = std::move(frames);
    m_decoded = true;
    if (m_framesShown > 0)  // the frame the animation is at
        m_picture->setPixmap(QPixmap::fromImage(m_frames[size_t((m_counter + kBusyFrameCount - 1) % kBusyFrameCount)]));
    return {};
}

void BusyIndicator::Start() {
    // Cancels a hide left pending by an earlier Stop, which would otherwise hide this run.
    m_hideTimer.stop();
    m_running = true;
    m_counter = 0;
    m_longestGapMs = 0;
    // Invalid until the first frame, so the first frame records no gap.
    m_sinceFrame.invalidate();
    m_picture->show();
    advance(true);
    m_timer.start(kBusyFrameMs, this);
}

void BusyIndicator::Pump() {
    // Frames step only when 50 ms have passed since the last one, whether the timer or Pump made
    // it.
    if (m_running && m_sinceFrame.elapsed() >= kBusyFrameMs) advance(true);
}

void BusyIndicator::Stop() {
    if (!m_running) return;
    m_running = false;
    m_hideTimer.start(kBusyHideDelayMs, this);
}

bool BusyIndicator::visible() const { return m_picture->isVisibleTo(m_picture->parentWidget()); }

void BusyIndicator::advance(bool paintNow) {
    if (m_decoded) m_picture->setPixmap(QPixmap::fromImage(m_frames[size_t(m_counter)]));
    m_counter = (m_counter + 1) % kBusyFrameCount;
    ++m_framesShown;
    if (m_running && m_sinceFrame.isValid()) m_longestGapMs = std::max(m_longestGapMs, m_sinceFrame.elapsed());
    m_sinceFrame.start();
    // repaint() paints at once, which the blocked event loop would not do.
    if (paintNow && m_picture->isVisible()) m_picture->repaint();
}

void BusyIndicator::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId()) {
        advance(false);
    } else if (event->timerId() == m_hideTimer.timerId()) {
        m_hideTimer.stop();
        m_timer.stop();
        m_picture->hide();
    }
}

}  // namespace tarnel
