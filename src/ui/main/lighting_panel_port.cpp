// The lighting panel behind the port the main window drives.
#include "ui/main/lighting_panel.h"

namespace tarnel {

std::unique_ptr<LightingPanelPort> MakeLightingPanel(WindowEnv& env, MainWindowPort& window) {
    return std::make_unique<LightingPanel>(env, window);
}

}  // namespace tarnel
