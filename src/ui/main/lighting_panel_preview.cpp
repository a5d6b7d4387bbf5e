#include "ui/main/lighting_panel_preview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

#include "model/key_table.h"
#include "model/keystroke.h"
#include "platform/key_event_adapter.h"
#include "ui/skin/keyboard_layout.h"
#include "ui/window_env.h"

namespace tarnel {
namespace {

// The keys the preview animates, in key-table order: the 106 matrix keys at their grid cells,
// then Fn at its cell, then the G-key strip (one colour position for all nine, above the grid).
struct PreviewLayout {
    std::vector<PreviewKey> keys;
    std::vector<std::vector<int>> controls;
};

PreviewLayout MakeLayout() {
    PreviewLayout layout;
    auto cellOf = [](int controlId) {
        const auto caps = keyboardLayout();
        const auto it = std::find_if(caps.begin(), caps.end(), [&](const KeyCap& k) { return k.controlId == controlId; });
        if (it == caps.end() || it->row < 0) return PreviewKey{};
        return PreviewKey{it->row, keyGridColumn(*it)};
    };
    for (const KeyButton& b : keyButtons()) {
        layout.keys.push_back(cellOf(b.controlId));
        layout.controls.push_back({b.controlId});
    }
    layout.keys.push_back(cellOf(kFnControl));
    layout.controls.push_back({kFnControl});
    layout.keys.push_back(PreviewKey{});
    layout.controls.emplace_back(kGKeyControls.begin(), kGKeyControls.end());
    return layout;
}

}  // namespace

LightingPreviewPainter::LightingPreviewPainter(MainWindowPort& window, std::function<PreviewSettings()> settings)
    : m_window(window), m_settings(std::move(settings)), m_model([this] {
          PreviewLayout layout = MakeLayout();
          for (auto& controls : layout.controls) m_keys.push_back(Key{std::move(controls)});
          return layout.keys;
      }()) {
    m_shown.assign(m_keys.size(), std::nullopt);
    // The first step comes after kFirstIntervalMs, then one every kIntervalMs: the timer is set
    // to the shorter interval once, not started anew at every step.
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_timer.interval() != kIntervalMs) m_timer.setInterval(kIntervalMs);
        Tick();
    });
}

LightingPreviewPainter::~LightingPreviewPainter() {
    if (qApp) qApp->removeEventFilter(this);
}

// While the preview runs, keys typed in the window press the keys of the preview.
void LightingPreviewPainter::SetRunning(bool running) {
    if (running == m_timer.isActive()) return;
    if (running) {
        m_timer.start(kFirstIntervalMs);
        if (qApp) qApp->installEventFilter(this);
    } else {
        m_timer.stop();
        if (qApp) qApp->removeEventFilter(this);
    }
}

bool LightingPreviewPainter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    QWidget* window = m_window.mainWidget();
    auto* target = static_cast<QWidget*>(watched);
    if (!window || (target != window && !window->isAncestorOf(target))) return false;
    if (event == m_lastKeyEvent) return false;  // the same press passed on to a parent
    m_lastKeyEvent = event;
    const auto stroke = KeystrokeOfEvent(*static_cast<QKeyEvent*>(event));
    if (stroke && IsFirstPress(stroke->flags))
        if (const int control = controlOfKeyId(KeyIdFromKeystroke(stroke->virtualKey, stroke->flags))) Press(control);
    return false;
}

void LightingPreviewPainter::Forget(bool restart) {
    std::fill(m_shown.begin(), m_shown.end(), std::nullopt);
    m_unknownShown = false;
    if (restart) m_model.Invalidate();
}

void LightingPreviewPainter::Press(int controlId) {
    for (size_t k = 0; k < m_keys.size(); ++k) {
        const auto& controls = m_keys[k].controls;
        if (std::find(controls.begin(), controls.end(), controlId) != controls.end()) {
            m_model.Press(int(k));
            return;
        }
    }
}

void LightingPreviewPainter::Tick() {
    m_model.SetSettings(m_settings());
    ++m_steps;
    switch (m_model.Step()) {
    case PreviewResult::NoRoutine: return;  // the keys show the keyboard's own colours
    case PreviewResult::Unknown:
        if (!m_unknownShown) {
            m_window.ResetKeyButtons();
            Forget(false);
            m_unknownShown = true;
        }
        return;
    case PreviewResult::Painted: break;
    }
    m_unknownShown = false;
    m_changed.clear();
    for (size_t k = 0; k < m_keys.size(); ++k) {
        const uint32_t colour = m_model.colorOf(int(k));
        if (m_shown[k] == colour) continue;
        m_shown[k] = colour;
        for (int control : m_keys[k].controls) m_changed.push_back({control, colour});
    }
    if (m_changed.empty()) return;
    m_window.ShowKeyColors(m_changed.data(), int(m_changed.size()));
    m_painted += int(m_changed.size());
}

}  // namespace tarnel
