// One step routine per effect. Each sets only the per-key colour index and intensity; the
// colour a key shows follows from those by the shared rules (lighting_preview.cpp).
#include <algorithm>

#include "model/lighting_preview.h"

namespace tarnel {
namespace {

int ColumnOf(const PreviewKey& key) { return std::max(0, key.column); }
int RowOf(const PreviewKey& key) { return std::max(0, key.row); }

// The fixed colours of effect 17 as wheel entries: red, yellow, green, blue.
constexpr uint8_t kChoiceEntries[4] = {191, 31, 63, 127};

// How long the reactive effects wait after the user's last press before they press keys of
// their own, and how often they do then (steps).
constexpr int kDemoIdle = 40;

}  // namespace

// Effect 1: a wave across the columns; the hue wheel, or the colour on the breathing curve.
void LightingPreview::stepWave() {
    const bool multi = m_settings.multicolor;
    const int phase = multi ? advance(1, 9, kHueWheelSize) : advance(1, 7, kBreathingCurveSize);
    for (int k = 0; k < keyCount(); ++k) {
        const int column = ColumnOf(m_keys[size_t(k)]);
        if (multi)
            light(k, colorIndex(phase + 9 * column), 255);
        else
            light(k, kOwnColorIndex, BreathingCurveEntry(phase + 7 * column));
    }
}

// Effect 2: the wheel moves 5 entries a column; one colour rolls along the rows on the
// 128-entry curve, the direction choosing which way.
void LightingPreview::stepRollingWave() {
    if (m_settings.multicolor) {
        const int phase = advance(2, 4, kHueWheelSize);
        for (int k = 0; k < keyCount(); ++k) light(k, colorIndex(phase + 5 * ColumnOf(m_keys[size_t(k)])), 255);
        return;
    }
    int& counter = m_phase[2];
    const int phase = counter % kWaveCurveSize;
    counter = (phase + 4) % kWaveCurveSize;  // always forwards
    const int perColumn = m_settings.direction == kDirectionFirst ? 5 : -5;
    for (int k = 0; k < keyCount(); ++k)
        light(k, kOwnColorIndex, WaveCurveEntry(phase + perColumn * ColumnOf(m_keys[size_t(k)])));
}

// Effect 3: consecutive keys in key-table order, 3 entries apart.
void LightingPreview::stepCascade() {
    const bool multi = m_settings.multicolor;
    const int phase = advance(3, 4, multi ? kHueWheelSize : kBreathingCurveSize);
    for (int k = 0; k < keyCount(); ++k) {
        if (multi)
            light(k, colorIndex(phase + 3 * k), 255);
        else
            light(k, kOwnColorIndex, BreathingCurveEntry(phase + 3 * k));
    }
}

// Effect 4: diagonal bands of the whole wheel drifting across the keyboard.
void LightingPreview::stepRainbow() {
    const int phase = advance(4, 3, kHueWheelSize);
    for (int k = 0; k < keyCount(); ++k) {
        const PreviewKey& key = m_keys[size_t(k)];
        light(k, uint8_t((phase + 8 * ColumnOf(key) + 16 * RowOf(key)) % kHueWheelSize), 255);
    }
}

// Effect 5: the whole keyboard breathes; with multicolour each breath takes the next colour.
void LightingPreview::stepBreathing() {
    const int phase = advance(5, 2, kBreathingCurveSize);
    if (phase < 2 && m_ticks > 0) m_colorCursor += 32;  // a new breath begins
    const uint8_t index = colorIndex(m_colorCursor);
    for (int k = 0; k < keyCount(); ++k) light(k, index, BreathingCurveEntry(phase));
}

// Effect 6: every key lit steadily; multicolour spreads the wheel across the columns.
void LightingPreview::stepSteady() {
    for (int k = 0; k < keyCount(); ++k) light(k, colorIndex(8 * ColumnOf(m_keys[size_t(k)])), 255);
}

// Effects 7 and 16: a pressed key lights up and fades by `fade` a step. The single-key effect
// (16) lights only the last key pressed.
void LightingPreview::stepReactive(int fade) {
    fadeAll(fade);
    const bool single = m_settings.effect == 16;
    auto press = [&](int key) {
        if (single) std::fill(m_intensity.begin(), m_intensity.end(), uint8_t(0));
        m_colorCursor += 40;
        light(key, colorIndex(m_colorCursor), 255);
    };
    int key = -1;
    bool any = false;
    while (takePress(key)) {
        press(key);
        any = true;
    }
    if (!any) {
        if (const int demo = demoPress(kDemoIdle, single ? 14 : 4); demo >= 0) press(demo);
    }
}

// Effect 8: a few keys flash at random each step and die away quickly.
void LightingPreview::stepSparkle() {
    fadeAll(40);
    for (int n = 0; n < 3; ++n) {
        const int key = randomKey();
        light(key, colorIndex(int(random() % kHueWheelSize)), 255);
    }
}

// Effect 9: drops fall down the columns, one row every second step, leaving a short streak.
void LightingPreview::stepRaindrops() {
    fadeAll(36);
    if (m_ticks % 3 == 0)
        m_drops.push_back({0, int(random() % kPreviewGridCols), colorIndex(int(random() % kHueWheelSize))});
    for (Drop& d : m_drops) {
        light(keyAt(d.row, d.column), d.colorIndex, 255);
        if (m_ticks % 2 == 1) ++d.row;
    }
    std::erase_if(m_drops, [](const Drop& d) { return d.row >= kPreviewGridRows; });
}

// Effect 10: a snake of eight keys runs through the rows, turning at each end.
void LightingPreview::stepSnake() {
    const int length = static_cast<int>(m_snakePath.size());
    if (length == 0) return;
    const int head = advance(10, 1, length);
    std::fill(m_intensity.begin(), m_intensity.end(), uint8_t(0));
    for (int j = 0; j < 8 && j < length; ++j) {
        const int key = m_snakePath[size_t((head - j + length) % length)];
        light(key, colorIndex(3 * head + 10 * j), 255 - 30 * j);
    }
}

// Effect 11: the whole keyboard goes round the wheel together.
void LightingPreview::stepColorShift() {
    const int phase = advance(11, 2, kHueWheelSize);
    for (int k = 0; k < keyCount(); ++k) light(k, uint8_t(phase), 255);
}

// Effect 12: a wave through the rows; the first direction moves it up.
void LightingPreview::stepVerticalWave() {
    const int phase = advance(12, 6, kHueWheelSize);
    for (int k = 0; k < keyCount(); ++k)
        light(k, uint8_t((phase + 24 * RowOf(m_keys[size_t(k)])) % kHueWheelSize), 255);
}

// Effect 13: stars come up on random keys, glow along the breathing curve and go out.
void LightingPreview::stepStarlight() {
    for (int k = 0; k < keyCount(); ++k) {
        int16_t& age = m_age[size_t(k)];
        if (age < 0) continue;
        age = int16_t(age + 3);
        if (age >= kBreathingCurveSize) {
            age = -1;
            m_intensity[size_t(k)] = 0;
        } else {
            m_intensity[size_t(k)] = uint8_t(BreathingCurveEntry(age));
        }
    }
    const int key = randomKey();
    if (key >= 0 && m_age[size_t(key)] < 0) {
        m_age[size_t(key)] = 0;
        light(key, colorIndex(int(random() % kHueWheelSize)), BreathingCurveEntry(0));
    }
}

// Effect 14: bursts from a pressed key (or a random one every 7 steps) whose ring widens and
// fades over five steps.
void LightingPreview::stepFireworks() {
    fadeAll(36);
    auto burst = [&](int key) {
        const PreviewKey& k = m_keys[size_t(key)];
        if (k.row >= 0 && k.column >= 0)
            m_bursts.push_back({k.row, k.column, 0, colorIndex(int(random() % kHueWheelSize))});
    };
    int key = -1;
    while (takePress(key)) burst(key);
    if (m_ticks % 7 == 0 && keyCount() > 0) burst(randomKey());
    for (Burst& b : m_bursts) {
        for (int k = 0; k < keyCount(); ++k)
            if (gridDistance(k, b.row, b.column) == b.age) light(k, b.colorIndex, 255 - 40 * b.age);
        ++b.age;
    }
    std::erase_if(m_bursts, [](const Burst& b) { return b.age > 4; });
}

// Effect 15: a light runs along every row, each row a little ahead of the one above, and draws
// a fading trail.
void LightingPreview::stepTrails() {
    fadeAll(50);
    const int phase = advance(15, 1, kPreviewGridCols);
    for (int row = 0; row < kPreviewGridRows; ++row) {
        const int column = (phase + 4 * row) % kPreviewGridCols;
        light(keyAt(row, column), colorIndex(32 * row + 2 * phase), 255);
    }
}

// Effect 17: every key in the chosen fixed colour.
void LightingPreview::stepSolid() {
    const int choice = m_settings.colorChoice >= 0 && m_settings.colorChoice <= 3 ? m_settings.colorChoice : 0;
    for (int k = 0; k < keyCount(); ++k) light(k, kChoiceEntries[choice], 255);
}

// Effect 18: rings spread outward from a key (the last one pressed, at first the middle of the
// keyboard) or, with the second direction, converge on it.
void LightingPreview::stepRipple() {
    int key = -1;
    while (takePress(key)) {
        const PreviewKey& k = m_keys[size_t(key)];
        if (k.row >= 0 && k.column >= 0) {
            m_rippleRow = k.row;
            m_rippleColumn = k.column;
        }
    }
    const int phase = advance(18, 8, kBreathingCurveSize);
    for (int k = 0; k < keyCount(); ++k) {
        const int d = std::min(gridDistance(k, m_rippleRow, m_rippleColumn), 24);
        light(k, uint8_t((2 * phase + kHueWheelSize - 24 * d % kHueWheelSize) % kHueWheelSize),
              BreathingCurveEntry(phase - 16 * d));
    }
}

// Effect 21: slowly turning colours across the keyboard with a soft glow running down the rows.
void LightingPreview::stepNeon() {
    const int phase = advance(21, 1, kHueWheelSize);
    for (int k = 0; k < keyCount(); ++k) {
        const PreviewKey& key = m_keys[size_t(k)];
        light(k, uint8_t((phase + 2 * ColumnOf(key)) % kHueWheelSize), WaveCurveEntry(2 * phase + 16 * RowOf(key)));
    }
}

}  // namespace tarnel
