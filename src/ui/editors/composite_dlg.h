// The key-assignment editor (Tarnel_DlgComposite): the one dialog through which the user changes
// what a key does. Four tabs, one per kind of assignment: single key (another key, a modifier, a
// mouse button or wheel step, captured from the keyboard), macro (MacroTab), multimedia and
// keyboard function. Apply and OK turn the chosen tab into one KeyAction record in the active
// profile's bank of the profile image; nothing goes to the keyboard until the main window's
// Apply. Opened from the macro-edit button (control 1143) it edits macros only and assigns the
// chosen macro to G9.
//
// While the single-key tab is shown or the recorder runs, the dialog grabs the keyboard so that
// Win and Applications reach it instead of the desktop; media keys pass on.
//
// UI thread only.
#pragma once
#include <QImage>
#include <QPointer>
#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "model/key_action.h"

#include "model/keystroke.h"
#include "ui/editors/composite_pictures.h"
#include "ui/skin/base_dialog.h"

class QComboBox;
class QLabel;

namespace tarnel {

struct WindowEnv;
class CPngButton;
class MacroTab;
class MainWindowPort;
class OnScreenKeyboard;
class SingleKeyTab;

class Tarnel_DlgComposite : public CBaseDialog {
    Q_OBJECT
public:
    enum ControlId {
        IdOk = 1,
        IdCancel = 2,
        IdApply = 1015,
        IdKeyTab = 1028,
        IdMacroTab = 1029,
        IdMediaTab = 1030,
        IdFunctionTab = 1031,
        IdClear = 1032,
        IdTabBackground = 1033,
        IdKeyName = 1127,
        IdMediaList = 1128,
        IdFunctionList = 1129,
        IdTitle = 1131,
        IdOsk = 1132,
        IdKeyboardChoiceLabel = 1134,
        IdMouseChoiceLabel = 1135,
        IdKeyboardChoice = 1185,
        IdMouseChoice = 1186,
        IdMouseList = 1187,
        IdHeading = 1199,
        IdSingleHint = 1201,
        IdMediaHint = 1202,
        IdFunctionHint = 1203,
    };
    static constexpr int kMacroOnlyControl = 1143;
    static constexpr int kG9Slot = 264;

    Tarnel_DlgComposite(WindowEnv& env, MainWindowPort& window, QWidget* parent);
    ~Tarnel_DlgComposite() override;

    // Prepares an opening for the main window's control `controlId` (a G button, one of the 106
    // key buttons, or 1143 for macro-only mode): reads the record, fills the tabs, places the
    // dialog. False for any other control, or when the skin cannot be loaded (skinError()).
    // exec() or show() then shows it.
    bool Begin(int controlId);
    bool isOpen() const { return m_openCount != 0; }
    // What kept the last opening from showing (it names the file), empty after a good one.
    QString initError() const;
    int openCount() const { return m_openCount; }

    // Closes as Cancel does, when open (disconnection, shutdown).
    void CloseIfOpen();
    void SetLanguage(int languageIndex);

    int editSlot() const { return m_editSlot; }
    int editKind() const { return m_editKind; }
    bool macroOnly() const { return m_macroOnly; }
    uint16_t capturedKey() const { return m_capturedKey; }
    bool capturing() const { return m_capturing; }
    QWidget* control(int id) const;
    CPngButton* button(int id) const;
    MacroTab& macroTab() const { return *m_macro; }

    void done(int result) override;

    // Tab, Clear, choice, Apply and OK actions as the buttons run them.
    void ShowTabButton(int id);
    void ClearAssignment();
    void ChooseKeyboardKey();
    void ChooseMouse();
    void ApplyChanges();

    // Applies the language's texts (and is what 'LANG' does).
    void SetTexts();
    // Enables Apply: something was changed since opening or the last Apply.
    void EnableApply();
    // A short warning in the heading, until the next accepted key or tab change.
    void ShowHint(const QString& text);

signals:
    // A key message the editor handled, with what it did (tests and benchmarks watch it).
    void keyHandled(uint16_t keyId);

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void placeControls();
    void setFonts();
    // The lists in the language in use; at opening each selects its first entry.
    void fillLists(bool firstEntries);
    void readRecord();
    void applyMacroOnlyLooks();
    void showTab(int kind, bool initial);
    void showSingleKeyTab(bool initial);
    void setTabVisibility(int kind);
    void setBackground(CompositeImageSet set);
    void placeDialog();
    void closeEditor();
    QString text(const char* key) const;
    QString keyName(uint16_t keyId) const;
    QString unknownCodeText() const;

    // Capture (composite_capture.cpp).
    void startCapture();
    void stopCapture();
    void updateKeyboardGrab();
    bool handleKeyMessage(QKeyEvent* event);
    void captureKey(uint16_t keyId);
    void refuseKey(uint16_t keyId, StorableProblem problem);

    // Writing the record (composite_apply.cpp).
    bool buildAndWriteRecord();
    void startOnScreenKeyboard();
    void updateOskButton();

    WindowEnv& m_env;
    MainWindowPort& m_window;
    std::unique_ptr<MacroTab> m_macro;
    std::unique_ptr<OnScreenKeyboard> m_osk;

    CompositePictures m_pictures;

    CPngButton* m_background = nullptr;
    CPngButton* m_title = nullptr;
    std::array<CPngButton*, 4> m_tabs{};
    CPngButton* m_clear = nullptr;
    CPngButton* m_oskButton = nullptr;
    CPngButton* m_ok = nullptr;
    CPngButton* m_cancel = nullptr;
    CPngButton* m_apply = nullptr;
    QLabel* m_heading = nullptr;
    SingleKeyTab* m_single = nullptr;
    QComboBox* m_mediaList = nullptr;
    QLabel* m_mediaHint = nullptr;
    QComboBox* m_functionList = nullptr;
    QLabel* m_functionHint = nullptr;

    int m_controlId = 0;
    int m_editSlot = 0;
    bool m_macroOnly = false;
    int m_editKind = 0;
    uint32_t m_initialValue = 0;
    uint16_t m_initialParam = 0;
    uint16_t m_capturedKey = 0;
    int m_openCount = 0;
    int m_bank = -1;            // the active profile's bank at opening
    bool m_touched = false;     // the user chose something for the key since opening or Apply
    bool m_filling = false;     // the dialog itself changes lists: no user choice
    bool m_capturing = false;   // the single-key tab listens to the keyboard
    bool m_grabbing = false;
    bool m_hintShown = false;
    bool m_firstMacroShow = true;
    std::optional<DeviceKeyCode> m_keptCode;  // a code the record keeps (shown as unknown)
    QString m_initError;
    QPointer<CPngButton> m_keyButton;  // the main window's button, shown selected while open
};

}  // namespace tarnel
