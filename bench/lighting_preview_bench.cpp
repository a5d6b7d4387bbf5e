// One step of the lighting preview (the model only, no painting) for every effect that has a
// routine, on the 106 keys of the main window's grid; with and without multicolour.
#include <benchmark/benchmark.h>

#include <vector>

#include "model/lighting_preview.h"

namespace {

using namespace tarnel;

// 106 keys spread over the 6 x 23 grid as on the main window (a few cells empty).
std::vector<PreviewKey> Keys() {
    std::vector<PreviewKey> keys;
    for (int cell = 0; keys.size() < 106 && cell < kPreviewGridRows * kPreviewGridCols; ++cell)
        if (cell % 5 != 4) keys.push_back({cell / kPreviewGridCols, cell % kPreviewGridCols});
    return keys;
}

void BM_PreviewStep(benchmark::State& state) {
    const std::vector<PreviewKey> keys = Keys();
    LightingPreview preview(keys);
    PreviewSettings s;
    s.effect = int(state.range(0));
    s.multicolor = state.range(1) != 0;
    s.color = MakeColor(40, 160, 255);
    preview.SetSettings(s);
    for (auto _ : state) {
        preview.Step();
        if (s.effect == 7 || s.effect == 14 || s.effect == 18) preview.Press(17);
        benchmark::DoNotOptimize(preview.colorOf(53));
    }
}

void Effects(benchmark::internal::Benchmark* b) {
    for (int effect : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 21})
        for (int multi : {0, 1}) b->Args({effect, multi});
}

BENCHMARK(BM_PreviewStep)->Apply(Effects)->ArgNames({"effect", "multi"});

}  // namespace
