// The lighting preview: what the on-screen keyboard shows of the current effect, one animation
// step at a time. It computes colours only; the lighting panel paints the key buttons whose
// colour changed and never writes the keyboard.
//
// Every routine works on two per-key arrays, a colour index and an intensity 0..255, and the
// colour of a key is always derived the same way: the entry of the 192-entry hue wheel (or the
// effect's own colour) at that intensity. So whatever a routine does, its keys show wheel
// entries or the effect's colour, scaled by (channel x intensity) / 255.
//
// Keys are given once, in key-table order, each with its cell of the 6 x 23 key grid. No Qt here.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/lighting_state.h"

namespace tarnel {

inline constexpr int kHueWheelSize = 192;
inline constexpr int kBreathingCurveSize = 96;
inline constexpr int kWaveCurveSize = 128;
inline constexpr int kPreviewPositions = 128;  // keys the preview can hold
inline constexpr int kPreviewGridRows = 6;
inline constexpr int kPreviewGridCols = 23;

// Hue wheel: six segments of 32 entries, red -> yellow -> green -> cyan -> blue -> magenta ->
// red; entry 0 is (255, 1, 0), entry 191 (255, 0, 0). The index is taken modulo 192.
uint32_t HueWheelEntry(int index);
// Breathing curve: rises from 22 to 255 in 48 entries and falls back (96 entries).
int BreathingCurveEntry(int index);
// The curve of effect 2: rises from 22 to 255 in 64 entries and falls back (128 entries).
int WaveCurveEntry(int index);
// A colour at intensity 0..255: (channel x intensity) / 255 for red, green and blue.
uint32_t ScaleColor(uint32_t color, int intensity);

struct PreviewKey {
    int row = -1;     // 0..5; a key outside the grid takes part only in key-order routines
    int column = -1;  // 0..22
};

// What the preview takes from the lighting state.
struct PreviewSettings {
    int effect = 0;
    bool multicolor = false;
    uint32_t color = 0;
    int direction = kDirectionFirst;  // 255: the phase grows; otherwise it shrinks
    int colorChoice = 0;              // effect 17: 0 red, 1 yellow, 2 green, 3 blue

    static PreviewSettings From(const LightingFields& fields);
    bool operator==(const PreviewSettings&) const = default;
};

enum class PreviewResult {
    Painted,    // the keys' colours were computed
    NoRoutine,  // the user colour mode: the keys keep the keyboard's own colours
    Unknown,    // an effect the tool does not know: the key buttons take their normal look
};

// The colour index that stands for the effect's own colour instead of a wheel entry.
inline constexpr uint8_t kOwnColorIndex = 255;

class LightingPreview {
public:
    // At most kPreviewPositions keys are kept.
    explicit LightingPreview(std::span<const PreviewKey> keys);

    // A change of effect clears every preview state before the next step; other settings are
    // taken as they are (a new colour shows in the next frame).
    void SetSettings(const PreviewSettings& settings);
    const PreviewSettings& settings() const { return m_settings; }
    // Clears every preview state before the next step.
    void Invalidate() { m_ready = false; }

    // One animation step of the current effect.
    PreviewResult Step();

    // A key pressed in the window (an index into the keys): reactive effects light it, the
    // ripple and the fireworks start from it. Ignored for an index outside the keys.
    void Press(int key);

    static bool HasRoutine(int effect);

    int keyCount() const { return static_cast<int>(m_keys.size()); }
    // Colour of a key after the last step (red | green << 8 | blue << 16); 0 outside the keys.
    uint32_t colorOf(int key) const;
    int colorIndexOf(int key) const;
    int intensityOf(int key) const;

private:
    struct Drop {
        int row, column;
        uint8_t colorIndex;
    };
    struct Burst {
        int row, column, age;
        uint8_t colorIndex;
    };

    void clear();
    int advance(int effect, int step, int period);
    uint8_t colorIndex(int wheelIndex) const;
    uint32_t random();
    int randomKey() { return keyCount() == 0 ? -1 : int(random() % uint32_t(keyCount())); }
    int keyAt(int row, int column) const;
    int gridDistance(int key, int row, int column) const;
    void fadeAll(int amount);
    void light(int key, uint8_t colorIndex, int intensity);
    bool takePress(int& key);
    int demoPress(int idleTicks, int every);

    void stepWave();
    void stepRollingWave();
    void stepCascade();
    void stepRainbow();
    void stepBreathing();
    void stepSteady();
    void stepReactive(int fade);
    void stepSparkle();
    void stepRaindrops();
    void stepSnake();
    void stepColorShift();
    void stepVerticalWave();
    void stepStarlight();
    void stepFireworks();
    void stepTrails();
    void stepSolid();
    void stepRipple();
    void stepNeon();

    std::vector<PreviewKey> m_keys;
    std::array<std::array<int16_t, kPreviewGridCols>, kPreviewGridRows> m_grid{};
    std::vector<int> m_snakePath;  // the keys in a row-by-row serpentine through the grid

    PreviewSettings m_settings;
    bool m_ready = false;
    bool m_busy = false;

    // Preview state, cleared whenever the effect changes.
    std::array<int, 22> m_phase{};
    std::array<uint8_t, kPreviewPositions> m_colorIndex{};
    std::array<uint8_t, kPreviewPositions> m_intensity{};
    std::array<int16_t, kPreviewPositions> m_age{};  // starlight: a star's place on its curve
    std::vector<Drop> m_drops;
    std::vector<Burst> m_bursts;
    // Keys pressed since the last step, and steps since the user last pressed one (a press just
    // before an effect change counts for the new effect).
    std::vector<int> m_pressed;
    int m_idleTicks = 1 << 20;
    int m_colorCursor = 0;
    int m_rippleRow = 2, m_rippleColumn = 11;
    uint32_t m_seed = 1;
    uint64_t m_ticks = 0;
};

}  // namespace tarnel
