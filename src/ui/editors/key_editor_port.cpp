// The main window's port to the key-assignment editor: one editor lives beside the window for
// the whole run and is opened modally for a key button, a G button or the macro-edit button.
#include <QApplication>

#include "ui/editors/composite_dlg.h"
#include "ui/skin/skin_failure.h"
#include "ui/window_env.h"

namespace tarnel {
namespace {

class KeyEditor : public KeyEditorPort {
public:
    KeyEditor(WindowEnv& env, MainWindowPort& window) : m_env(env), m_window(window) {}

    void OpenForKey(int controlId) override {
        Tarnel_DlgComposite& dialog = editor();
        if (dialog.isOpen()) return;
        if (!dialog.Begin(controlId)) {
            // Without its pictures the editor cannot be drawn: the program says which file is
            // missing and ends.
            if (!dialog.initError().isEmpty()) {
                ReportSkinFailure(dialog.initError());
                QCoreApplication::exit(kSkinFailureExitCode);
            }
            return;
        }
        dialog.exec();
    }
    bool isOpen() const override { return m_dialog && m_dialog->isOpen(); }
    void Close() override {
        if (m_dialog) m_dialog->CloseIfOpen();
    }
    void SetLanguage(int) override {
        if (m_dialog) m_dialog->SetLanguage(m_env.languageIndex);
    }

private:
    Tarnel_DlgComposite& editor() {
        if (!m_dialog) m_dialog = std::make_unique<Tarnel_DlgComposite>(m_env, m_window, m_window.mainWidget());
        return *m_dialog;
    }

    WindowEnv& m_env;
    MainWindowPort& m_window;
    std::unique_ptr<Tarnel_DlgComposite> m_dialog;
};

}  // namespace

std::unique_ptr<KeyEditorPort> MakeKeyEditor(WindowEnv& env, MainWindowPort& window) {
    return std::make_unique<KeyEditor>(env, window);
}

}  // namespace tarnel
