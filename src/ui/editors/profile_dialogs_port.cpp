// Placeholder until the profile manager and the Magic-FN dialog land: the main window's buttons
// call this port; it opens nothing yet.
#include "ui/window_env.h"

namespace tarnel {
namespace {
class NoProfileDialogs : public ProfileDialogsPort {
public:
    void OpenProfileManager() override {}
    void OpenMagicFn() override {}
    bool managerOpen() const override { return false; }
    void CheckManagerRow(int) override {}
    bool managerPending() const override { return false; }
    void CloseAll() override {}
};
}  // namespace

std::unique_ptr<ProfileDialogsPort> MakeProfileDialogs(WindowEnv&, MainWindowPort&) {
    return std::make_unique<NoProfileDialogs>();
}
}  // namespace tarnel
