// The key-assignment editor's Apply, OK and closing: the macro tab's working list is stored, the
// chosen tab becomes the key's record in the active profile's bank, and the main window is told.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <mutex>

#include "app/app_context.h"
#include "devicelink/command_set.h"
#include "model/key_action.h"
#include "ui/editors/composite_dlg.h"
#include "ui/editors/composite_single_key.h"
#include "ui/editors/macro_tab.h"
#include "ui/skin/png_button.h"
#include "ui/window_env.h"

namespace tarnel {
namespace {

// Kinds the editor offers; a record of another kind (a program, a text, stop-macro, a keyboard
// function 0x29, disabled) is shown as no choice and kept unless the user chooses something.
bool editorKind(uint16_t kind) {
    return kind == KindDefault || kind == KindKey || kind == KindMacro || kind == KindMedia || kind == KindFunction;
}

// The fixed code a special slot carries in `param`.
uint16_t fixedParamOfSlot(int slot) {
    if (slot < kFirstSpecialSlot || slot >= kFirstSpecialSlot + kSpecialKeyCount) return 0;
    const int i = slot - kFirstSpecialSlot;
    return uint16_t((i < 9 ? 0x0301 : 0x1301) + i % 9);
}

}  // namespace

void Tarnel_DlgComposite::ApplyChanges() {
    if (!isOpen()) return;
    m_macro->CommitEdits();
    m_macro->StopRecording();
    m_macro->Store();
    buildAndWriteRecord();
    m_window.RefreshKeyButtons();
    m_apply->setEnabled(false);
    m_window.SetApplyPending(1);
}

bool Tarnel_DlgComposite::buildAndWriteRecord() {
    KeyAction built;
    built.kind = uint16_t(m_editKind);
    built.param = fixedParamOfSlot(m_editSlot);
    switch (m_editKind) {
    case KindKey:
        if (m_single->keyboardChoiceOn()) {
            built.value = m_capturedKey;
            // A key given itself, or nothing, keeps its factory function.
            if (m_capturedKey == 0 || SlotOfKey(m_capturedKey) == m_editSlot) built = {KindDefault, built.param, 0, {}};
        } else {
            built.value = m_single->mouseChoiceKey();
        }
        break;
    case KindMacro:
        if (!m_macro->empty()) {
            built.value = uint32_t(m_macro->selectedMacroId());
            built.param = uint16_t(m_macro->repeatCount());
        } else {
            built.kind = KindDefault;
        }
        break;
    case KindMedia: built.value = uint32_t(std::max(m_mediaList->currentIndex(), 0)); break;
    case KindFunction: built.value = uint32_t(std::max(m_functionList->currentIndex(), 0)); break;
    default: break;
    }

    // The profile whose bank is edited is the keyboard's active one; unknown, nothing is written.
    const int bank = m_env.commands.GetActiveProfile();
    std::lock_guard<std::recursive_mutex> lock(m_env.context.dataLock);
    ProfileImage& image = m_env.context.profileImage;
    const int number = RecordOf(bank, m_editSlot);
    if (number < 0 || bank >= kProfileBanks) return false;
    const KeyAction current = ReadKeyAction(image.keyArea(), number);
    // Without a choice of the user's, a record the editor cannot show, or one that stays as it
    // is, is left alone: its string, kept code and reserved bytes stay.
    if (!m_touched && (!editorKind(current.kind) ||
                       (built.kind == current.kind && built.param == current.param && built.value == current.value)))
        return true;
    image.actionStrings.clear(number);
    WriteAssignment(image.keyArea(), number, built.kind, built.param, built.value);
    m_keptCode.reset();
    m_touched = false;
    return true;
}

void Tarnel_DlgComposite::done(int result) {
    if (isOpen()) closeEditor();
    CBaseDialog::done(result);
}

void Tarnel_DlgComposite::closeEditor() {
    qApp->removeEventFilter(this);
    stopCapture();
    m_macro->StopRecording();
    m_macro->Clear();
    m_apply->setEnabled(false);
    m_openCount = 0;
    updateKeyboardGrab();
    if (m_keyButton) m_keyButton->SetMarked(false, true);
    m_keyButton = nullptr;
}

void Tarnel_DlgComposite::CloseIfOpen() {
    if (isOpen()) reject();
}

}  // namespace tarnel
