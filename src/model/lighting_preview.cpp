// The preview's shared rules (wheel, curves, intensity), its key grid and its per-key state.
// The step routines of the effects are in lighting_preview_routines.cpp.
#include "model/lighting_preview.h"

#include <algorithm>
#include <cstdlib>

namespace tarnel {
namespace {

int Wrap(int value, int period) {
    const int r = value % period;
    return r < 0 ? r + period : r;
}

// A rising then falling curve of 2 x `half` entries from 22 up to 255 and back.
int TriangleCurve(int index, int half) {
    const int i = Wrap(index, 2 * half);
    const int rising = i < half ? i : 2 * half - 1 - i;
    return 22 + (255 - 22) * rising / (half - 1);
}

}  // namespace

uint32_t HueWheelEntry(int index) {
    const int i = Wrap(index, kHueWheelSize);
    const int t = i % 32;
    const auto rise = uint8_t(1 + 254 * t / 31);  // 1 .. 255 across a segment
    const auto fall = uint8_t(255 - rise);        // 254 .. 0
    switch (i / 32) {
    case 0: return MakeColor(255, rise, 0);    // red -> yellow
    case 1: return MakeColor(fall, 255, 0);    // yellow -> green
    case 2: return MakeColor(0, 255, rise);    // green -> cyan
    case 3: return MakeColor(0, fall, 255);    // cyan -> blue
    case 4: return MakeColor(rise, 0, 255);    // blue -> magenta
    default: return MakeColor(255, 0, fall);   // magenta -> red
    }
}

int BreathingCurveEntry(int index) { return TriangleCurve(index, kBreathingCurveSize / 2); }

int WaveCurveEntry(int index) { return TriangleCurve(index, kWaveCurveSize / 2); }

uint32_t ScaleColor(uint32_t color, int intensity) {
    const int i = std::clamp(intensity, 0, 255);
    auto scale = [i](uint8_t channel) { return uint8_t(channel * i / 255); };
    return MakeColor(scale(RedOf(color)), scale(GreenOf(color)), scale(BlueOf(color)));
}

PreviewSettings PreviewSettings::From(const LightingFields& fields) {
    PreviewSettings s;
    s.effect = fields.effect;
    s.multicolor = fields.multicolor;
    s.color = fields.color;
    s.direction = fields.direction;
    s.colorChoice = fields.colorChoice;
    return s;
}

LightingPreview::LightingPreview(std::span<const PreviewKey> keys)
    : m_keys(keys.begin(), keys.begin() + std::min<size_t>(keys.size(), kPreviewPositions)) {
    for (auto& row : m_grid) row.fill(-1);
    for (int k = 0; k < keyCount(); ++k) {
        const PreviewKey& key = m_keys[size_t(k)];
        if (key.row < 0 || key.row >= kPreviewGridRows || key.column < 0 || key.column >= kPreviewGridCols)
            continue;
        int16_t& cell = m_grid[size_t(key.row)][size_t(key.column)];
        if (cell < 0) cell = int16_t(k);
    }
    // The snake's path: row 0 left to right, row 1 right to left, and so on.
    for (int row = 0; row < kPreviewGridRows; ++row) {
        for (int c = 0; c < kPreviewGridCols; ++c) {
            const int column = row % 2 == 0 ? c : kPreviewGridCols - 1 - c;
            if (const int k = keyAt(row, column); k >= 0) m_snakePath.push_back(k);
        }
    }
    clear();
}

void LightingPreview::SetSettings(const PreviewSettings& settings) {
    if (settings.effect != m_settings.effect) m_ready = false;
    m_settings = settings;
}

bool LightingPreview::HasRoutine(int effect) {
    return (effect >= 1 && effect <= 18) || effect == 21;
}

void LightingPreview::clear() {
    m_phase.fill(0);
    m_colorIndex.fill(0);
    m_intensity.fill(0);
    m_age.fill(-1);
    m_drops.clear();
    m_bursts.clear();
    m_colorCursor = 0;
    m_rippleRow = 2;
    m_rippleColumn = kPreviewGridCols / 2;
    m_seed = 0x9E3779B9u;
    m_ticks = 0;
}

PreviewResult LightingPreview::Step() {
    const int effect = m_settings.effect;
    if (effect == kUserModeEffect) return PreviewResult::NoRoutine;
    if (!HasRoutine(effect)) return PreviewResult::Unknown;
    if (m_busy) return PreviewResult::Painted;  // a step already runs
    m_busy = true;
    if (!m_ready) {
        clear();
        m_ready = true;
    }
    switch (effect) {
    case 1: stepWave(); break;
    case 2: stepRollingWave(); break;
    case 3: stepCascade(); break;
    case 4: stepRainbow(); break;
    case 5: stepBreathing(); break;
    case 6: stepSteady(); break;
    case 7: stepReactive(24); break;
    case 8: stepSparkle(); break;
    case 9: stepRaindrops(); break;
    case 10: stepSnake(); break;
    case 11: stepColorShift(); break;
    case 12: stepVerticalWave(); break;
    case 13: stepStarlight(); break;
    case 14: stepFireworks(); break;
    case 15: stepTrails(); break;
    case 16: stepReactive(8); break;
    case 17: stepSolid(); break;
    case 18: stepRipple(); break;
    default: stepNeon(); break;  // 21
    }
    m_pressed.clear();
    if (m_idleTicks < (1 << 20)) ++m_idleTicks;
    ++m_ticks;
    m_busy = false;
    return PreviewResult::Painted;
}

void LightingPreview::Press(int key) {
    if (key < 0 || key >= keyCount()) return;
    m_pressed.push_back(key);
    m_idleTicks = 0;
}

uint32_t LightingPreview::colorOf(int key) const {
    if (key < 0 || key >= keyCount()) return 0;
    const uint8_t index = m_colorIndex[size_t(key)];
    const uint32_t base = index == kOwnColorIndex ? m_settings.color : HueWheelEntry(index);
    return ScaleColor(base, m_intensity[size_t(key)]);
}

int LightingPreview::colorIndexOf(int key) const {
    return key < 0 || key >= keyCount() ? 0 : m_colorIndex[size_t(key)];
}

int LightingPreview::intensityOf(int key) const {
    return key < 0 || key >= keyCount() ? 0 : m_intensity[size_t(key)];
}

// The phase of `effect` for this step; afterwards it moves on by `step`: forwards, or backwards
// when the effect has a direction and the second direction is chosen.
int LightingPreview::advance(int effect, int step, int period) {
    int& phase = m_phase[size_t(effect)];
    phase = Wrap(phase, period);
    const int now = phase;
    const bool backwards = EffectInfoOf(effect).direction != DirectionKind::None &&
                           m_settings.direction != kDirectionFirst;
    phase = Wrap(phase + (backwards ? -step : step), period);
    return now;
}

uint8_t LightingPreview::colorIndex(int wheelIndex) const {
    return m_settings.multicolor ? uint8_t(Wrap(wheelIndex, kHueWheelSize)) : kOwnColorIndex;
}

// xorshift32: the same sequence after every clear, so a preview can be replayed step by step.
uint32_t LightingPreview::random() {
    m_seed ^= m_seed << 13;
    m_seed ^= m_seed >> 17;
    m_seed ^= m_seed << 5;
    return m_seed;
}

int LightingPreview::keyAt(int row, int column) const {
    if (row < 0 || row >= kPreviewGridRows || column < 0 || column >= kPreviewGridCols) return -1;
    return m_grid[size_t(row)][size_t(column)];
}

// Rings on the grid: rows count whole, columns half (keys are about twice as wide as a row is
// high in grid terms). Keys outside the grid are far from everything.
int LightingPreview::gridDistance(int key, int row, int column) const {
    const PreviewKey& k = m_keys[size_t(key)];
    if (k.row < 0 || k.column < 0) return 1000;
    return std::max(std::abs(k.row - row), (std::abs(k.column - column) + 1) / 2);
}

void LightingPreview::fadeAll(int amount) {
    for (int k = 0; k < keyCount(); ++k) {
        uint8_t& i = m_intensity[size_t(k)];
        i = uint8_t(std::max(0, i - amount));
    }
}

void LightingPreview::light(int key, uint8_t colorIndex, int intensity) {
    if (key < 0 || key >= keyCount()) return;
    m_colorIndex[size_t(key)] = colorIndex;
    m_intensity[size_t(key)] = uint8_t(std::clamp(intensity, 0, 255));
}

bool LightingPreview::takePress(int& key) {
    if (m_pressed.empty()) return false;
    key = m_pressed.front();
    m_pressed.erase(m_pressed.begin());
    return true;
}

// While the user has not pressed a key for `idleTicks` steps, a key of its own every `every`
// steps, so a reactive effect shows what it does; -1 on the other steps.
int LightingPreview::demoPress(int idleTicks, int every) {
    if (m_idleTicks < idleTicks || m_ticks % uint64_t(every) != 0) return -1;
    return randomKey();
}

}  // namespace tarnel
