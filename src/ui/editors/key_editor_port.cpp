// Placeholder until the key-assignment editor lands: the main window's key buttons call this
// port; it opens nothing yet.
#include "ui/window_env.h"

namespace tarnel {
namespace {
class NoKeyEditor : public KeyEditorPort {
public:
    void OpenForKey(int) override {}
    bool isOpen() const override { return false; }
    void Close() override {}
    void SetLanguage(int) override {}
};
}  // namespace

std::unique_ptr<KeyEditorPort> MakeKeyEditor(WindowEnv&, MainWindowPort&) {
    return std::make_unique<NoKeyEditor>();
}
}  // namespace tarnel
