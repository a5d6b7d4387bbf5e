// The key-assignment editor's single-key tab: the captured key's name, the keyboard-key and mouse
// choices with the mouse list, and the tab's hint. The dialog decides what is captured; this
// shows it and keeps the choices.
//
// UI thread only.
#pragma once
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;

namespace tarnel {

class SingleKeyTab : public QObject {
    Q_OBJECT
public:
    enum ControlId {
        IdKeyName = 1127,
        IdKeyboardChoiceLabel = 1134,
        IdMouseChoiceLabel = 1135,
        IdKeyboardChoice = 1185,
        IdMouseChoice = 1186,
        IdMouseList = 1187,
        IdHint = 1201,
    };
    using Text = std::function<QString(const char* langKey)>;

    SingleKeyTab(QWidget& dialog, Text text);

    void Place(const std::string& skinIni);
    void SetFonts(const QString& face);
    // Texts of the hint, the labels and the mouse list (its entry is kept).
    void SetTexts();
    void SelectFirstMouseEntry();
    // Shows or hides the tab's controls; the hint also hides in macro-only mode.
    void SetVisible(bool visible, bool hintVisible);

    // An assignment of a mouse button or wheel step: its choice on, its entry shown, no name.
    void ShowMouseAssignment(uint16_t keyId);
    // A key (or nothing, or a text such as an unknown code) in the name field, with the
    // keyboard-key choice on and the mouse list off.
    void ShowKeyboardChoice(const QString& name, bool keepName);
    void ShowName(const QString& name);
    void ClearName();
    // The choices as their check boxes set them.
    void ChooseKeyboardKey();
    void ChooseMouse();

    bool keyboardChoiceOn() const;
    // The key id of the mouse list's entry.
    uint16_t mouseChoiceKey() const;
    QString name() const;
    QWidget* control(int id) const;

    static bool IsMouseChoice(uint16_t keyId);

signals:
    void keyboardChosen();
    void mouseChosen();
    void mouseEntryChosen();

private:
    Text m_text;
    QLabel* m_name = nullptr;
    QLabel* m_hint = nullptr;
    QCheckBox* m_keyboard = nullptr;
    QLabel* m_keyboardLabel = nullptr;
    QCheckBox* m_mouse = nullptr;
    QLabel* m_mouseLabel = nullptr;
    QComboBox* m_mouseList = nullptr;
};

}  // namespace tarnel
