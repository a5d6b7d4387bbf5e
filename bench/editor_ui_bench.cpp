// The key-assignment editor on the single-key tab: from a key press (as X11 and Wayland deliver
// it) to the key's name drawn in the name field. Target: at most 1 ms of the program's time.
// Runs offscreen; needs the UI build (the skin the build draws and the language file).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>

#include "editor_test_host.h"
#include "ui/editors/composite_dlg.h"

namespace tarnel::bench {
namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "bench_editor_ui";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    return application;
}

void BM_KeyPressToNameShown(benchmark::State& state) {
    app();
    testing::Host host;
    Tarnel_DlgComposite dialog(host.env, host.window, &host.window.widget);
    if (!dialog.Begin(1058)) {
        state.SkipWithError("the editor did not open");
        return;
    }
    dialog.show();
    auto* name = static_cast<QLabel*>(dialog.control(Tarnel_DlgComposite::IdKeyName));
    const uint32_t keys[2] = {30, 48};  // A and B by turns, so the name changes every time
    size_t i = 0;
    for (auto _ : state) {
        const uint32_t key = keys[i++ % 2];
        testing::SendKey(&dialog, QEvent::KeyPress, key);
        name->repaint();
        state.PauseTiming();
        testing::SendKey(&dialog, QEvent::KeyRelease, key);
        state.ResumeTiming();
    }
    if (dialog.capturedKey() == 0) state.SkipWithError("nothing was captured");
}
BENCHMARK(BM_KeyPressToNameShown)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tarnel::bench
