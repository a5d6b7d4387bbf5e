// The lighting preview on the on-screen keyboard: timer 1052 (100 ms, then 50 ms) runs one step
// of the preview model and hands the window only the key buttons whose colour changed. It runs
// only while it is switched on (the window shown, not minimised, and the lighting view on); it
// never writes the keyboard.
#pragma once
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "model/lighting_preview.h"
#include "ui/window_env.h"

namespace tarnel {

class LightingPreviewPainter : public QObject {
    Q_OBJECT
public:
    static constexpr int kFirstIntervalMs = 100;
    static constexpr int kIntervalMs = 50;

    // `settings` gives the lighting state at each step.
    LightingPreviewPainter(MainWindowPort& window, std::function<PreviewSettings()> settings);
    ~LightingPreviewPainter() override;

    // Starts (first step after 100 ms) or stops the timer.
    void SetRunning(bool running);
    bool running() const { return m_timer.isActive(); }
    // The key buttons were given their normal look by someone else: paint every key at the
    // next step, and start the effect again when `restart`.
    void Forget(bool restart);
    // A key button clicked in the lighting view (reactive effects light it). Keys typed in the
    // window while the preview runs count too.
    void Press(int controlId);

    // One tick, as the timer runs it (tests call it directly).
    void Tick();
    int steps() const { return m_steps; }
    int paintedKeys() const { return m_painted; }  // key buttons handed to the window so far
    const LightingPreview& model() const { return m_model; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Key {
        std::vector<int> controls;  // the buttons that show this key (the nine G keys share one)
    };

    MainWindowPort& m_window;
    std::function<PreviewSettings()> m_settings;
    std::vector<Key> m_keys;
    LightingPreview m_model;
    std::vector<std::optional<uint32_t>> m_shown;  // per key: the colour the buttons show
    bool m_unknownShown = false;  // the buttons already took their normal look for an unknown effect
    QTimer m_timer;
    const QEvent* m_lastKeyEvent = nullptr;
    std::vector<MainWindowPort::KeyColour> m_changed;  // this step's changes, handed over at once
    int m_steps = 0;
    int m_painted = 0;
};

}  // namespace tarnel
