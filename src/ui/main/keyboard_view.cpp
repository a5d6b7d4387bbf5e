#include "ui/main/keyboard_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "model/key_table.h"
#include "storage/lang_text.h"
#include "ui/main/main_pictures.h"
#include "ui/skin/base_dialog.h"
#include "ui/skin/keyboard_layout.h"
#include "ui/skin/png_button.h"
#include "ui/skin/skin_colour.h"
#include "ui/skin/skin_place.h"

namespace tarnel {
namespace {

constexpr std::string_view kSection = "BUTTONINFO";
const char* const kLockNameKeys[4] = {"MAIN_LOCK_CAPS", "MAIN_LOCK_NUM", "MAIN_LOCK_SCROLL", "MAIN_LOCK_AB"};
const char* const kLockSkin[4] = {"LOCK_CAPS", "LOCK_NUM", "LOCK_SCROLL", "LOCK_AB"};

int ledOf(int controlId) {
    if (controlId == kFnControl) return kFnLedIndex;
    if (gKeyNumberOfControl(controlId) != 0) return kGKeyLedIndex;
    return ledIndexOfControl(controlId);
}

std::string skinKeyOf(int controlId) {
    if (controlId >= kFirstDControl && controlId < kFirstDControl + kDControlCount)
        return "KEY_D" + std::to_string(controlId - kFirstDControl + 1);
    for (int i = 0; i < 4; ++i)
        if (controlId == kLockControls[i]) return kLockSkin[i];
    return skinNameOfControl(controlId);
}

}  // namespace

// Opaque over its whole rectangle, so Qt neither draws the dialog's background under it nor
// sends the buttons beneath it a paint of their own.
class KeySurface : public QWidget {
public:
    KeySurface(CBaseDialog& window, const std::vector<CPngButton*>& buttons)
        : QWidget(&window), m_window(window), m_buttons(buttons) {
        setObjectName(QStringLiteral("keySurface"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        const QRect area = event->rect();
        QPainter painter(this);
        const QImage& background = m_window.background();
        if (!background.isNull()) painter.drawImage(area.topLeft(), background, area.translated(pos()));
        for (CPngButton* button : m_buttons) {
            if (!button->isVisible()) continue;
            const QRect place = button->geometry().translated(-pos());
            if (place.intersects(area)) button->PaintFace(painter, place.topLeft());
        }
    }

private:
    CBaseDialog& m_window;
    const std::vector<CPngButton*>& m_buttons;
};

KeyboardView::KeyboardView(QWidget& window) {
    for (const KeyCap& cap : keyboardLayout()) {
        make(window, cap.controlId, QString::fromUtf8(cap.legend));
        m_keyOrder.push_back(cap.controlId);
    }
    for (int i = 0; i < kDControlCount; ++i)
        make(window, kFirstDControl + i, QStringLiteral("D%1").arg(i + 1));
    for (int i = 0; i < 4; ++i) {
        CPngButton* lock = make(window, kLockControls[i], QString());
        lock->setFocusPolicy(Qt::NoFocus);  // drawn only; a click does nothing
        lock->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_firstId = m_buttons.begin()->first;
    m_overlay.assign(size_t(m_buttons.rbegin()->first - m_firstId + 1), std::nullopt);
    if (auto* dialog = qobject_cast<CBaseDialog*>(&window)) {
        m_surface = new KeySurface(*dialog, m_made);
        for (CPngButton* button : m_made) button->SetDrawnBy(m_surface);
    }
}

// The surface draws from this view's buttons: it goes first.
KeyboardView::~KeyboardView() { delete m_surface.data(); }

CPngButton* KeyboardView::make(QWidget& window, int controlId, const QString& name) {
    auto* button = new CPngButton(&window);
    button->setObjectName(QStringLiteral("key_%1").arg(controlId));
    button->setAccessibleName(name);
    m_buttons[controlId] = button;
    m_made.push_back(button);
    decorate(*button, controlId);
    const bool isLock = controlId >= kLockControls[0] && controlId <= kLockControls[3];
    if (!isLock) connect(button, &QPushButton::clicked, this, [this, controlId] { emit keyClicked(controlId); });
    return button;
}

// The overlay colour fills the key's face under a translucent veil with a bar along its foot;
// an assigned key carries a dot in its top right corner. Drawn with the button's own painter; the
// fills lie on whole pixels, so only the dot needs antialiasing.
void KeyboardView::decorate(CPngButton& button, int controlId) {
    button.SetFaceCache(true);  // redrawn at every step of the lighting preview
    button.SetOverPaint([this, controlId](QPainter& p, const CPngButton& b) {
        const auto colour = overlayColour(controlId);
        const bool mark = assigned(controlId);
        if (colour) {
            QColor c = ToQColor(*colour);
            c.setAlpha(70);
            p.fillRect(QRect(3, 3, b.width() - 6, b.height() - 6), c);
            c.setAlpha(255);
            p.fillRect(QRect(6, b.height() - 7, b.width() - 12, 3), c);
        }
        if (mark) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x3D, 0x8B, 0xFD));
            p.drawEllipse(QPointF(b.width() - 8, 8), 3, 3);
        }
    });
}

void KeyboardView::Setup(const std::string& skinIni, const MainPictures& pictures) {
    m_pictures = &pictures;
    for (auto& [id, button] : m_buttons) {
        PlaceImageButton(*button, skinIni, kSection, skinKeyOf(id), pictures.normal, pictures.over,
                         pictures.down, pictures.disabled, pictures.over);
        m_selected[id] = false;
    }
    placeSurface();
}

void KeyboardView::UpdateArea(QWidget& window, const QRect& area) {
    // An update of the window alone would not reach the surface: Qt leaves out what an opaque
    // child covers.
    if (m_surface)
        m_surface->update(area.translated(-m_surface->pos()));
    else
        window.update(area);
}

void KeyboardView::placeSurface() {
    if (!m_surface) return;
    QRect area;
    for (const CPngButton* button : m_made) area |= button->geometry();
    m_surface->setGeometry(area);
    // Parts of the window made before the keyboard that lie in the surface's rectangle stay
    // visible: they go just above the surface, in their order.
    QWidget* window = m_surface->parentWidget();
    const QObjectList children = window->children();
    const qsizetype at = children.indexOf(m_surface);
    QWidget* above = nullptr;
    for (qsizetype i = at + 1; i < children.size() && !above; ++i) above = qobject_cast<QWidget*>(children[i]);
    for (qsizetype i = 0; i < at; ++i) {
        auto* widget = qobject_cast<QWidget*>(children[i]);
        if (!widget || widget->isWindow() || !widget->geometry().intersects(area)) continue;
        if (std::find(m_made.begin(), m_made.end(), widget) != m_made.end()) continue;
        if (above)
            widget->stackUnder(above);
        else
            widget->raise();
    }
}

void KeyboardView::SetCaptions(const LangText& lang, int languageIndex) {
    // A key is named as the key editor names it; the G keys and Fn by their legends.
    const LangLookup lookup = [&](std::string_view key) { return lang.Text(key, languageIndex); };
    for (const KeyCap& cap : keyboardLayout()) {
        const uint16_t keyId = gKeyNumberOfControl(cap.controlId) ? 0 : keyIdOfControl(cap.controlId);
        std::string name = keyId ? keyDisplayName(keyId, lookup) : std::string();
        if (name.empty() || name == kLangMissingText) name = cap.legend;
        Button(cap.controlId)->setAccessibleName(QString::fromStdString(name));
    }
    for (int i = 0; i < 4; ++i)
        Button(kLockControls[i])->setAccessibleName(QString::fromStdString(lang.Text(kLockNameKeys[i], languageIndex)));
}

CPngButton* KeyboardView::KeyButton(int controlId) const {
    return std::find(m_keyOrder.begin(), m_keyOrder.end(), controlId) == m_keyOrder.end() ? nullptr
                                                                                      : Button(controlId);
}

CPngButton* KeyboardView::Button(int controlId) const {
    const auto it = m_buttons.find(controlId);
    return it == m_buttons.end() ? nullptr : it->second;
}

void KeyboardView::SetAssignment(int controlId, bool assigned, const QString& text) {
    CPngButton* button = KeyButton(controlId);
    if (!button) return;
    m_assigned[controlId] = assigned;
    button->SetTooltip(text, true);
    button->setToolTip(text);
    button->setAccessibleDescription(text);
    button->Redraw();
}

bool KeyboardView::assigned(int controlId) const {
    const auto it = m_assigned.find(controlId);
    return it != m_assigned.end() && it->second;
}

void KeyboardView::SetSelected(int controlId, bool selected) {
    CPngButton* button = KeyButton(controlId);
    if (!button || !m_pictures) return;
    showLook(*button, selected);
    m_selected[controlId] = selected;
    button->Redraw();
}

void KeyboardView::showLook(CPngButton& button, bool selected) const {
    const MainPictures& p = *m_pictures;
    if (selected)
        button.SetStateImages(p.over, p.over, p.down, p.normal, p.over, false);
    else
        button.SetStateImages(p.normal, p.over, p.down, p.disabled, p.over, false);
}

void KeyboardView::ShowPictures() {
    if (!m_pictures) return;
    for (auto& [id, button] : m_buttons) {
        showLook(*button, selected(id));
        button->Redraw();
    }
}

bool KeyboardView::selected(int controlId) const {
    const auto it = m_selected.find(controlId);
    return it != m_selected.end() && it->second;
}

void KeyboardView::PaintKeys(const KeyColorTable& colors) {
    for (int id : m_keyOrder) {
        const int led = ledOf(id);
        if (led < 0 || led >= kKeyColorPositions) continue;  // 3 * 169 + 2 < 512
        m_overlay[size_t(id - m_firstId)] = MakeColor(colors[3 * led], colors[3 * led + 1], colors[3 * led + 2]);
        m_buttons[id]->Redraw();
    }
}

CPngButton* KeyboardView::SetOverlay(int controlId, std::uint32_t colour) {
    const auto it = m_buttons.find(controlId);
    if (it == m_buttons.end()) return nullptr;
    m_overlay[size_t(controlId - m_firstId)] = colour;
    return it->second;
}

void KeyboardView::ResetKeys() {
    std::fill(m_overlay.begin(), m_overlay.end(), std::nullopt);
    for (int id : m_keyOrder) m_buttons[id]->Redraw();
}

std::optional<std::uint32_t> KeyboardView::overlayColour(int controlId) const {
    const int index = controlId - m_firstId;
    if (index < 0 || index >= int(m_overlay.size())) return std::nullopt;
    return m_overlay[size_t(index)];
}

void KeyboardView::ShowFlip(bool flipped) {
    for (int i = 0; i < kFControlCount; ++i)
        if (CPngButton* b = Button(kFirstFControl + i)) b->setEnabled(!flipped);
    for (int i = 0; i < kDControlCount; ++i)
        if (CPngButton* b = Button(kFirstDControl + i)) b->setEnabled(flipped);
}

}  // namespace tarnel
