// The lighting preview, driven step by step: the shared colour rules, the three effects whose
// pattern is fixed, and a table over every routine checking that its colours follow the rules.
#include "model/lighting_preview.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>
#include <vector>

namespace tarnel {
namespace {

using Frame = std::vector<uint32_t>;

// Most cells of the grid hold a key, every fourth one is empty, and two keys lie outside it.
std::vector<PreviewKey> SampleKeys() {
    std::vector<PreviewKey> keys;
    for (int r = 0; r < kPreviewGridRows; ++r)
        for (int c = 0; c < kPreviewGridCols; ++c)
            if ((r * kPreviewGridCols + c) % 4 != 3) keys.push_back({r, c});
    keys.push_back({-1, -1});
    keys.push_back({2, 40});
    return keys;
}

PreviewSettings Settings(int effect, bool multicolor, int direction = kDirectionFirst) {
    PreviewSettings s;
    s.effect = effect;
    s.multicolor = multicolor;
    s.color = MakeColor(200, 100, 50);
    s.direction = direction;
    return s;
}

Frame Snapshot(const LightingPreview& p) {
    Frame f;
    for (int k = 0; k < p.keyCount(); ++k) f.push_back(p.colorOf(k));
    return f;
}

std::vector<Frame> RunPreview(const PreviewSettings& s, int steps) {
    const std::vector<PreviewKey> keys = SampleKeys();
    LightingPreview p(keys);
    p.SetSettings(s);
    std::vector<Frame> frames;
    for (int i = 0; i < steps; ++i) {
        EXPECT_EQ(p.Step(), PreviewResult::Painted);
        frames.push_back(Snapshot(p));
    }
    return frames;
}

TEST(PreviewRules, HueWheelCurvesAndIntensity) {
    const std::pair<int, uint32_t> wheel[] = {
        {0, MakeColor(255, 1, 0)},   {31, MakeColor(255, 255, 0)}, {63, MakeColor(0, 255, 0)},
        {95, MakeColor(0, 255, 255)}, {127, MakeColor(0, 0, 255)}, {159, MakeColor(255, 0, 255)},
        {191, MakeColor(255, 0, 0)}, {192, MakeColor(255, 1, 0)},  {-1, MakeColor(255, 0, 0)},
    };
    for (auto [index, colour] : wheel) EXPECT_EQ(HueWheelEntry(index), colour) << index;
    // Between the given entries one channel moves steadily: no two neighbours are equal.
    for (int i = 0; i < kHueWheelSize; ++i) EXPECT_NE(HueWheelEntry(i), HueWheelEntry(i + 1)) << i;

    EXPECT_EQ(BreathingCurveEntry(0), 22);
    EXPECT_EQ(BreathingCurveEntry(47), 255);
    EXPECT_EQ(WaveCurveEntry(0), 22);
    EXPECT_EQ(WaveCurveEntry(63), 255);
    for (int i = 0; i < 48; ++i) {
        EXPECT_EQ(BreathingCurveEntry(i), BreathingCurveEntry(95 - i));
        EXPECT_LE(BreathingCurveEntry(i), BreathingCurveEntry(i + 1));
    }
    for (int i = 0; i < 64; ++i) EXPECT_EQ(WaveCurveEntry(i), WaveCurveEntry(127 - i));
    EXPECT_EQ(BreathingCurveEntry(96 + 5), BreathingCurveEntry(5));
    EXPECT_EQ(WaveCurveEntry(-5), WaveCurveEntry(123));

    const struct {
        uint32_t colour;
        int intensity;
        uint32_t shown;
    } scale[] = {
        {MakeColor(200, 100, 50), 255, MakeColor(200, 100, 50)},
        {MakeColor(200, 100, 50), 0, 0},
        {MakeColor(200, 100, 50), 128, MakeColor(100, 50, 25)},  // integer division: 200*128/255
        {MakeColor(255, 1, 0), 22, MakeColor(22, 0, 0)},
        {MakeColor(255, 255, 255), 300, MakeColor(255, 255, 255)},
    };
    for (const auto& c : scale) EXPECT_EQ(ScaleColor(c.colour, c.intensity), c.shown) << c.intensity;
}

// Effects 1, 2 and 3 follow their fixed patterns exactly.
TEST(PreviewRules, WaveRollingWaveAndCascadePatterns) {
    const std::vector<PreviewKey> keys = {{0, 0}, {3, 1}, {5, 22}, {1, 7}};
    auto frames = [&](const PreviewSettings& s, int steps) {
        LightingPreview p(keys);
        p.SetSettings(s);
        std::vector<Frame> out;
        for (int i = 0; i < steps; ++i) {
            p.Step();
            out.push_back(Snapshot(p));
        }
        return out;
    };
    const uint32_t colour = Settings(1, false).color;
    auto wave = frames(Settings(1, true), 3);
    auto waveBack = frames(Settings(1, true, 0), 2);
    auto breath = frames(Settings(1, false), 2);
    auto rolling = frames(Settings(2, true), 2);
    auto rollingOne = frames(Settings(2, false), 2);
    auto rollingOneBack = frames(Settings(2, false, 0), 2);
    auto cascade = frames(Settings(3, true), 2);
    auto cascadeOne = frames(Settings(3, false), 2);
    for (size_t k = 0; k < keys.size(); ++k) {
        SCOPED_TRACE(k);
        const int col = keys[k].column, i = int(k);
        EXPECT_EQ(wave[0][k], HueWheelEntry(9 * col));
        EXPECT_EQ(wave[2][k], HueWheelEntry(18 + 9 * col));
        EXPECT_EQ(waveBack[1][k], HueWheelEntry(-9 + 9 * col));
        EXPECT_EQ(breath[1][k], ScaleColor(colour, BreathingCurveEntry(7 + 7 * col)));
        EXPECT_EQ(rolling[1][k], HueWheelEntry(4 + 5 * col));
        EXPECT_EQ(rollingOne[1][k], ScaleColor(colour, WaveCurveEntry(4 + 5 * col)));
        EXPECT_EQ(rollingOneBack[1][k], ScaleColor(colour, WaveCurveEntry(4 - 5 * col)));
        EXPECT_EQ(cascade[1][k], HueWheelEntry(4 + 3 * i));
        EXPECT_EQ(cascadeOne[1][k], ScaleColor(colour, BreathingCurveEntry(4 + 3 * i)));
    }
}

// Every routine, with and without multicolour and in both directions: each key shows a wheel
// entry or the effect's colour at some intensity; with one colour only that colour; the curve
// effects only curve intensities. A frame changes over time except for the steady effects.
TEST(PreviewRules, EveryRoutineFollowsTheSharedRules) {
    const uint32_t own = Settings(1, false).color;
    std::unordered_set<uint32_t> wheelShades, ownShades, breathShades, waveShades;
    for (int i = 0; i <= 255; ++i) {
        for (int e = 0; e < kHueWheelSize; ++e) wheelShades.insert(ScaleColor(HueWheelEntry(e), i));
        ownShades.insert(ScaleColor(own, i));
    }
    for (int i = 0; i < kBreathingCurveSize; ++i) breathShades.insert(ScaleColor(own, BreathingCurveEntry(i)));
    for (int i = 0; i < kWaveCurveSize; ++i) waveShades.insert(ScaleColor(own, WaveCurveEntry(i)));
    const std::set<int> ownColourEffects = {1, 2, 3, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16};
    const std::set<int> staticEffects = {6, 17};

    for (int effect : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 21}) {
        for (bool multi : {false, true}) {
            for (int direction : {255, 0}) {
                SCOPED_TRACE(testing::Message() << "effect " << effect << " multi " << multi << " dir " << direction);
                const auto frames = RunPreview(Settings(effect, multi, direction), 150);
                const bool oneColour = !multi && ownColourEffects.count(effect);
                const auto& allowed = !oneColour              ? wheelShades
                                      : effect == 2            ? waveShades
                                      : effect == 1 || effect == 3 || effect == 5 ? breathShades
                                                                                  : ownShades;
                int lit = 0;
                for (const Frame& f : frames) {
                    for (uint32_t c : f) {
                        if (c != 0) ++lit;
                        if (c != 0 || !oneColour) {
                            ASSERT_TRUE(allowed.count(c)) << std::hex << c;
                        }
                    }
                }
                EXPECT_GT(lit, 0);
                if (!staticEffects.count(effect)) {
                    for (size_t i = 10; i < 30; ++i) EXPECT_NE(frames[i], frames[i + 1]) << i;
                }
            }
        }
    }
}

// With the second direction the phase runs backwards: the frames are the first direction's,
// in reverse order. The ripple's rings move outward with the first direction.
TEST(PreviewRules, DirectionReversesThePhase) {
    const struct {
        int effect;
        bool multi;
    } cases[] = {{1, true}, {1, false}, {2, true}, {3, true}, {3, false}, {12, true}, {18, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << c.effect << " multi " << c.multi);
        const auto forward = RunPreview(Settings(c.effect, c.multi, 255), 200);
        const auto backward = RunPreview(Settings(c.effect, c.multi, 0), 200);
        int period = 1;
        while (period < 199 && forward[size_t(period)] != forward[0]) ++period;
        ASSERT_LT(period, 199);
        EXPECT_NE(forward[1], backward[1]);
        for (int n = 0; n < period; ++n)
            EXPECT_EQ(backward[size_t(n)], forward[size_t((period - n) % period)]) << n;
    }
    // Ripple, from the middle (2, 11): what distance d shows now, d + 1 shows two steps later.
    const std::vector<PreviewKey> line = {{2, 11}, {2, 13}, {2, 15}, {2, 17}};  // distances 0..3
    for (int direction : {255, 0}) {
        LightingPreview p(line);
        p.SetSettings(Settings(18, true, direction));
        std::vector<std::vector<int>> seen;
        for (int i = 0; i < 6; ++i) {
            p.Step();
            seen.push_back({p.intensityOf(0), p.intensityOf(1), p.intensityOf(2), p.intensityOf(3)});
        }
        for (int d = 0; d < 3; ++d) {
            if (direction == 255)
                EXPECT_EQ(seen[3][size_t(d + 1)], seen[1][size_t(d)]);
            else
                EXPECT_EQ(seen[1][size_t(d + 1)], seen[3][size_t(d)]);
        }
    }
}

TEST(PreviewState, EffectChangeClearsAndOtherSettingsApplyAtOnce) {
    const std::vector<PreviewKey> keys = SampleKeys();
    LightingPreview p(keys);
    p.SetSettings(Settings(1, true));
    p.Step();
    const Frame first = Snapshot(p);
    for (int i = 0; i < 7; ++i) p.Step();
    ASSERT_NE(Snapshot(p), first);
    p.SetSettings(Settings(4, true));
    p.Step();
    p.SetSettings(Settings(1, true));
    p.Step();
    EXPECT_EQ(Snapshot(p), first);  // the wave starts again from its first frame

    PreviewSettings red = Settings(6, false);
    p.SetSettings(red);
    p.Step();
    red.color = MakeColor(255, 0, 0);
    p.SetSettings(red);
    p.Step();
    EXPECT_EQ(p.colorOf(0), MakeColor(255, 0, 0));

    const struct {
        int effect;
        PreviewResult result;
    } results[] = {{20, PreviewResult::NoRoutine}, {19, PreviewResult::Unknown},
                   {0, PreviewResult::Unknown},    {22, PreviewResult::Unknown},
                   {21, PreviewResult::Painted},   {17, PreviewResult::Painted}};
    for (const auto& r : results) {
        p.SetSettings(Settings(r.effect, true));
        EXPECT_EQ(p.Step(), r.result) << r.effect;
    }
}

TEST(PreviewState, SolidColourShowsTheChosenColour) {
    const std::vector<PreviewKey> keys = {{0, 0}, {4, 9}};
    const uint32_t expected[] = {MakeColor(255, 0, 0), MakeColor(255, 255, 0), MakeColor(0, 255, 0),
                                 MakeColor(0, 0, 255), MakeColor(255, 0, 0)};
    for (int choice = 0; choice <= 4; ++choice) {  // 4 is not a choice: red
        LightingPreview p(keys);
        PreviewSettings s = Settings(17, false);
        s.colorChoice = choice;
        p.SetSettings(s);
        p.Step();
        EXPECT_EQ(p.colorOf(1), expected[choice]) << choice;
    }
}

// A key pressed in the window lights at once in the reactive effects; while the user presses
// keys the preview presses none of its own, so only that key is lit.
TEST(PreviewState, PressedKeysLightTheReactiveEffects) {
    const std::vector<PreviewKey> keys = SampleKeys();
    for (int effect : {7, 16}) {
        SCOPED_TRACE(effect);
        LightingPreview p(keys);
        p.SetSettings(Settings(effect, false));
        p.Press(-1);
        p.Press(int(keys.size()));  // ignored
        p.Press(5);
        p.Step();
        for (int k = 0; k < p.keyCount(); ++k)
            EXPECT_EQ(p.colorOf(k), k == 5 ? Settings(effect, false).color : 0u) << k;
        p.Step();
        EXPECT_GT(p.intensityOf(5), 0);
        EXPECT_LT(p.intensityOf(5), 255);  // fading
        p.Press(9);
        p.Step();
        EXPECT_EQ(p.intensityOf(9), 255);
        EXPECT_EQ(p.intensityOf(5) == 0, effect == 16);  // the single-key effect lights one key
    }
    // Left alone, the reactive effect presses keys of its own so the user sees what it does.
    LightingPreview idle(keys);
    idle.SetSettings(Settings(7, true));
    int lit = 0;
    for (int i = 0; i < 20; ++i) {
        idle.Step();
        for (int k = 0; k < idle.keyCount(); ++k) lit += idle.intensityOf(k) > 0;
    }
    EXPECT_GT(lit, 0);
}

}  // namespace
}  // namespace tarnel
