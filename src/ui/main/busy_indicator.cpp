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

SkinStatus BusyIndicator::Setup(const std::string& skinIni, const QString& skinDir) {
    PlaceControl(*m_picture, skinIni, "BUTTONINFO", "CONTROL_JDTStatic");
    const QDir dir(skinDir);
    std::array<QImage, kBusyFrameCount> frames;
    for (int i = 0; i < kBusyFrameCount; ++i) {
        SkinStatus status = LoadPicture(dir.filePath(QStringLiteral("jdt%1.bmp").arg(i + 1)), frames[size_t(i)]);
        if (!status.ok) return status;
    }
    m_frames = std::move(frames);
    return {};
}

void BusyIndicator::Start() {
    m_hideTimer.stop();
    m_running = true;
    m_counter = 0;
    m_longestGapMs = 0;
    m_sinceFrame.invalidate();
    m_picture->show();
    advance(true);
    m_timer.start(kBusyFrameMs, this);
}

void BusyIndicator::Pump() {
    if (m_running && m_sinceFrame.elapsed() >= kBusyFrameMs) advance(true);
}

void BusyIndicator::Stop() {
    if (!m_running) return;
    m_running = false;
    m_hideTimer.start(kBusyHideDelayMs, this);
}

bool BusyIndicator::visible() const { return m_picture->isVisibleTo(m_picture->parentWidget()); }

void BusyIndicator::advance(bool paintNow) {
    m_picture->setPixmap(QPixmap::fromImage(m_frames[size_t(m_counter)]));
    m_counter = (m_counter + 1) % kBusyFrameCount;
    ++m_framesShown;
    if (m_running && m_sinceFrame.isValid()) m_longestGapMs = std::max(m_longestGapMs, m_sinceFrame.elapsed());
    m_sinceFrame.start();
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
