// Placeholder until the lighting panel lands: the main window drives this port; it shows
// nothing yet.
#include "ui/window_env.h"

namespace tarnel {
namespace {
class NoLightingPanel : public LightingPanelPort {
public:
    bool Setup() override { return true; }
    void FillPanel() override {}
    bool lightingView() const override { return false; }
    void PaintKey(int) override {}
    void ProfileChosen(int) override {}
    void Reloaded() override {}
    void LightingAnnounced() override {}
    void ResetUserLighting() override {}
    void RestoreLightingDefaults() override {}
    void SetConnected(bool) override {}
    void SetWindowVisible(bool) override {}
    void SetLanguage(int) override {}
};
}  // namespace

std::unique_ptr<LightingPanelPort> MakeLightingPanel(WindowEnv&, MainWindowPort&) {
    return std::make_unique<NoLightingPanel>();
}
}  // namespace tarnel
