// The keyboard picture of the main window: the nine G-key buttons, the 106 matrix key buttons,
// the Fn button, the six extra top-row buttons D1..D6 and the four lock lights. Looks up buttons
// by control id, gives each its skin place and pictures, its assigned look and tooltip, its
// overlay colour (the key's lighting colour) and the selected look while it is being edited.
//
// In a skinned dialog the buttons are not drawn one by one: a surface over them, which the mouse
// passes through, draws the dialog's background and every button's face and lighting strip in
// one paint (the lighting preview changes all the keys twenty times a second, and a paint of
// each of some 130 buttons cost more than their pixels). The buttons still take input, focus,
// hovering, tooltips and accessibility; a change of a button's look (CPngButton::Redraw, hover,
// press, enabling) repaints the surface over it, which draws the button's current face, and a
// change of a lighting colour repaints only the strips.
#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/lighting_state.h"

class QRect;
class QWidget;

namespace tarnel {

class CPngButton;
class KeySurface;
class LangText;
struct MainPictures;

inline constexpr int kFirstDControl = 1016;  // "D1".."D6": 1016..1021
inline constexpr int kDControlCount = 6;
inline constexpr int kFirstFControl = 1010;  // F1..F4: 1010..1013
inline constexpr int kFControlCount = 4;
inline constexpr int kLockControls[4] = {1125, 1126, 1127, 1128};

class KeyboardView : public QObject {
    Q_OBJECT
public:
    // The buttons are created on `window` now (in the keyboard's order, which is the Tab order);
    // they are placed by Setup.
    explicit KeyboardView(QWidget& window);
    ~KeyboardView() override;

    // Every button from the skin file's "BUTTONINFO" entries with its pictures (dialog
    // initialisation); a missing entry places the button at (1, 1) and disables it.
    // The view keeps `pictures` and draws from it; they may still be undecoded (null).
    void Setup(const std::string& skinIni, const MainPictures& pictures);
    // Hands the pictures given to Setup to every button again, each in its look: after they
    // were decoded.
    void ShowPictures();

    // The buttons' accessible names in the language (the keys as the key editor names them, the
    // lock lights by their names); handed to the buttons from ShowNames on.
    void SetCaptions(const LangText& lang, int languageIndex);
    // Gives every button its accessible name and description (the assignment's text), now and
    // at every later change: when the window is first shown.
    void ShowNames();

    // The key button of a control: G keys, the 106 matrix keys and Fn; nullptr for other ids.
    CPngButton* KeyButton(int controlId) const;
    // Any button of the view (the D buttons and lock lights too); nullptr for other ids.
    CPngButton* Button(int controlId) const;
    // Control ids of the G keys, the matrix keys and Fn, in the keyboard's order.
    const std::vector<int>& keyControls() const { return m_keyOrder; }

    // The key's assignment: a mark on the button and the assignment's text as its tooltip and
    // accessible description.
    void SetAssignment(int controlId, bool assigned, const QString& text);
    bool assigned(int controlId) const;
    // The selected look while the key is edited: its normal and marked pictures become the
    // hover picture, the pressed one stays and the disabled one becomes the normal picture.
    void SetSelected(int controlId, bool selected);
    bool selected(int controlId) const;

    // Each matrix key in the colour of its LED position, the G keys in position 125's and Fn in
    // position 116's; ResetKeys drops every overlay colour. Both repaint the strips.
    void PaintKeys(const KeyColorTable& colors);
    void ResetKeys();
    // One key's overlay colour (its lighting colour, a strip along the key's foot); false for a
    // control that is no key button. The strips are repainted by FlushLights: many keys changed
    // in one frame cost one update of a few thin rows.
    bool SetLight(int controlId, std::uint32_t colour);
    void FlushLights();
    std::optional<std::uint32_t> overlayColour(int controlId) const;

    // Flip 0: F1..F4 enabled, D1..D6 disabled; flip 1 the reverse.
    void ShowFlip(bool flipped);

signals:
    // A G key, matrix key, Fn or D button was clicked.
    void keyClicked(int controlId);

private:
    friend class KeySurface;

    CPngButton* make(QWidget& window, int controlId, const QString& name);
    void setLight(int controlId, std::optional<std::uint32_t> colour);
    std::size_t madeIndex(int controlId) const;
    void decorate(CPngButton& button, int controlId);
    void showLook(CPngButton& button, bool selected) const;

    // Places the surface over the buttons' joint rectangle (after the buttons were placed).
    void placeSurface();

    std::map<int, CPngButton*> m_buttons;
    // The buttons in the order they were made (their stacking order), their control ids, and
    // by control id - m_firstId their index in it (-1: none).
    std::vector<CPngButton*> m_made;
    std::vector<int> m_madeIds;
    std::vector<int> m_madeIndex;
    std::vector<bool> m_isKey;  // by control id - m_firstId: a key button (G keys, matrix keys, Fn)
    // Accessible names and descriptions by index in m_made, handed over from ShowNames on.
    std::vector<QString> m_names, m_descriptions;
    bool m_namesShown = false;
    // The strips are drawn with the faces (off while the surface draws faces without them).
    bool m_lightsInFaces = true;
    // Draws every button in one paint; null when the window is not a skinned dialog.
    QPointer<KeySurface> m_surface;
    std::vector<int> m_keyOrder;
    // Overlay colours by control id - m_firstId: looked up at every paint of a key.
    std::vector<std::optional<std::uint32_t>> m_overlay;
    int m_firstId = 0;
    std::map<int, bool> m_assigned;
    std::map<int, bool> m_selected;
    const MainPictures* m_pictures = nullptr;
};

}  // namespace tarnel
