#include "ui/main/keyboard_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <tuple>
#include <utility>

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

// The light along a key's foot in its lighting colour, in the key's coordinates: a bar with a
// glow fading above it.
QRect lightStrip(const QSize& key) { return QRect(6, key.height() - 10, key.width() - 12, 6); }

void paintLight(QPainter& painter, const QRect& strip, std::uint32_t colour) {
    QColor c = ToQColor(colour);
    painter.fillRect(QRect(strip.left(), strip.bottom() - 2, strip.width(), 3), c);
    for (const auto& [row, alpha] : {std::pair{0, 35}, {1, 80}, {2, 140}}) {
        c.setAlpha(alpha);
        painter.fillRect(QRect(strip.left(), strip.top() + row, strip.width(), 1), c);
    }
}

}  // namespace

// Opaque over its whole rectangle, so Qt neither draws the dialog's background under it nor
// sends the buttons beneath it a paint of their own.
//
// What it shows is kept as one picture, the base: the dialog's background with every button's
// face, without the lighting strips. The base is drawn anew only where a button's look changed;
// a paint copies it and draws the strips over it. The strips lie in rows (a band: strips at the
// same height with no other widget between them), so a preview frame repaints a handful of thin
// rectangles instead of the whole keyboard: the copying of the keyboard's pixels twenty times a
// second cost more than all the rest of the preview.
class KeySurface : public ButtonCanvas {
public:
    KeySurface(CBaseDialog& window, KeyboardView& view) : ButtonCanvas(&window), m_window(window), m_view(view) {
        setObjectName(QStringLiteral("keySurface"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    void ButtonChanged(const CPngButton& button, bool placeChanged) override {
        if (placeChanged) m_bandsPlaced = false;
        // Before the first paint there is no picture to keep up to date: that paint draws all.
        if (m_base.isNull()) return;
        if (placeChanged) {
            m_baseDirty = rect();
            update();
            return;
        }
        const QRect place(mapFrom(window(), button.mapTo(window(), QPoint(0, 0))), button.size());
        m_baseDirty |= place;
        update(place);
    }

    // The strip of the view's button `made` (its index among the buttons made) is to be drawn
    // anew; FlushLights updates the bands of the strips marked since the last flush.
    void MarkLight(std::size_t made) {
        placeBands();
        const int band = m_bandOf[made];
        if (band < 0 || m_bandMarked[size_t(band)]) return;
        m_bandMarked[size_t(band)] = true;
        m_marked.push_back(band);
    }
    void FlushLights() {
        if (m_marked.empty()) return;
        // One region for the window's bookkeeping, made at once: the bands are in order of
        // height and then from left to right, so unless two rows overlap they are already the
        // region's own rows of rectangles.
        std::sort(m_marked.begin(), m_marked.end());
        for (int band : m_marked) m_bandMarked[size_t(band)] = false;
        // A running preview changes the same bands at every frame: their region is made once.
        if (m_marked == m_flushedBands) {
            m_marked.clear();
            update(m_flushedRegion);
            return;
        }
        std::vector<QRect>& rects = m_flushRects;
        rects.clear();
        bool rows = true;
        for (int band : m_marked) {
            const QRect& r = m_bands[size_t(band)].area;
            if (!rects.empty()) {
                const QRect& last = rects.back();
                const bool sameRow = last.top() == r.top() && last.height() == r.height() && last.right() < r.left();
                if (!sameRow && last.bottom() >= r.top()) rows = false;
            }
            rects.push_back(r);
        }
        QRegion region;
        if (rows)
            region.setRects(rects.data(), int(rects.size()));
        else
            for (const QRect& r : rects) region += r;
        m_flushedBands.swap(m_marked);
        m_marked.clear();
        m_flushedRegion = region;
        update(region);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        refreshBase();
        QPainter painter(this);
        const qreal ratio = m_base.devicePixelRatio();
        for (const QRect& area : event->region())
            painter.drawImage(area, m_base,
                              QRect((QPointF(area.topLeft()) * ratio).toPoint(), (QSizeF(area.size()) * ratio).toSize()));
        placeBands();
        const QRect bounds = event->rect();
        for (const Band& band : m_bands) {
            if (!band.area.intersects(bounds) || !event->region().intersects(band.area)) continue;
            for (const auto& [made, strip] : band.strips)
                if (const auto colour = m_view.m_overlay[size_t(m_view.m_madeIds[made] - m_view.m_firstId)])
                    paintLight(painter, strip, *colour);
        }
    }

    void resizeEvent(QResizeEvent*) override {
        m_bandsPlaced = false;
        m_baseDirty = rect();
    }

private:
    // Draws the base anew where it is out of date: everywhere at the first paint and after the
    // dialog's background or the surface's size changed, else where buttons changed their look.
    void refreshBase() {
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * ratio).toSize();
        if (m_base.size() != pixels || m_base.devicePixelRatio() != ratio) {
            m_base = QImage(pixels, QImage::Format_RGB32);
            m_base.setDevicePixelRatio(ratio);
            m_baseDirty = rect();
        }
        const QImage& background = m_window.background();
        if (background.cacheKey() != m_backgroundKey) {
            m_backgroundKey = background.cacheKey();
            m_baseDirty = rect();
        }
        if (m_baseDirty.isEmpty()) return;
        QPainter painter(&m_base);
        painter.setClipRegion(m_baseDirty);
        const QRect area = m_baseDirty.boundingRect();
        if (background.isNull())
            painter.fillRect(area, palette().window());
        else
            painter.drawImage(area.topLeft(), background, area.translated(pos()));
        m_view.m_lightsInFaces = false;
        for (CPngButton* button : m_view.m_made) {
            if (!button->isVisible()) continue;
            const QRect place = button->geometry().translated(-pos());
            if (place.intersects(area)) button->PaintFace(painter, place.topLeft());
        }
        m_view.m_lightsInFaces = true;
        m_baseDirty = QRegion();
    }

    // Strips at the same height share a band, unless a widget drawn over the surface (the arrows
    // between the G keys and the D keys, say) lies between them: a frame then does not draw it
    // again.
    void placeBands() {
        if (m_bandsPlaced) return;
        m_bandsPlaced = true;
        const std::vector<CPngButton*>& made = m_view.m_made;
        std::vector<std::pair<QRect, std::size_t>> strips;
        // A hidden button has no strip; showing or hiding one places the bands anew. Asking each
        // button at every paint instead reads some 120 widgets scattered over memory.
        for (std::size_t i = 0; i < made.size(); ++i)
            if (made[i]->isVisibleTo(parentWidget()))
                strips.emplace_back(lightStrip(made[i]->size()).translated(made[i]->pos() - pos()), i);
        std::sort(strips.begin(), strips.end(), [](const auto& a, const auto& b) {
            return std::tuple(a.first.top(), a.first.height(), a.first.left()) <
                   std::tuple(b.first.top(), b.first.height(), b.first.left());
        });
        std::vector<QRect> above;
        const QObjectList& siblings = parentWidget()->children();
        for (qsizetype i = siblings.indexOf(this) + 1; i < siblings.size(); ++i) {
            const auto* widget = qobject_cast<const QWidget*>(siblings[i]);
            if (widget && !widget->isWindow() && widget->geometry().intersects(geometry()))
                above.push_back(widget->geometry().translated(-pos()));
        }
        auto clear = [&](const QRect& area) {
            return std::none_of(above.begin(), above.end(), [&](const QRect& w) { return w.intersects(area); });
        };
        m_bands.clear();
        m_bandOf.assign(made.size(), -1);
        for (const auto& [strip, index] : strips) {
            if (strip.isEmpty()) continue;
            Band* band = m_bands.empty() ? nullptr : &m_bands.back();
            if (!band || band->area.top() != strip.top() || band->area.height() != strip.height() ||
                !clear(band->area | strip)) {
                m_bands.push_back(Band{strip, {}});
                band = &m_bands.back();
            }
            band->area |= strip;
            band->strips.emplace_back(index, strip);
            m_bandOf[index] = int(m_bands.size()) - 1;
        }
        // Strips marked before a button moved are lost with the old bands: all are drawn anew.
        if (!m_marked.empty()) update();
        m_bandMarked.assign(m_bands.size(), false);
        m_marked.clear();
        m_flushedBands.clear();
    }

    // A row of strips, each with its button (index among the view's buttons), in the surface's
    // coordinates.
    struct Band {
        QRect area;
        std::vector<std::pair<std::size_t, QRect>> strips;
    };

    CBaseDialog& m_window;
    KeyboardView& m_view;
    QImage m_base;
    QRegion m_baseDirty;
    qint64 m_backgroundKey = -1;
    bool m_bandsPlaced = false;
    std::vector<Band> m_bands;
    std::vector<int> m_bandOf;  // by index among the view's buttons; -1: no strip
    std::vector<bool> m_bandMarked;
    std::vector<int> m_marked;
    std::vector<QRect> m_flushRects;
    // The bands of the last flush and their region.
    std::vector<int> m_flushedBands;
    QRegion m_flushedRegion;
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
    const std::size_t ids = size_t(m_buttons.rbegin()->first - m_firstId + 1);
    m_overlay.assign(ids, std::nullopt);
    m_madeIndex.assign(ids, -1);
    for (std::size_t i = 0; i < m_madeIds.size(); ++i) m_madeIndex[size_t(m_madeIds[i] - m_firstId)] = int(i);
    m_isKey.assign(ids, false);
    for (int id : m_keyOrder) m_isKey[size_t(id - m_firstId)] = true;
    if (auto* dialog = qobject_cast<CBaseDialog*>(&window)) {
        m_surface = new KeySurface(*dialog, *this);
        for (CPngButton* button : m_made) button->SetDrawnBy(m_surface);
    }
}

// The surface draws from this view's buttons: it goes first.
KeyboardView::~KeyboardView() { delete m_surface.data(); }

CPngButton* KeyboardView::make(QWidget& window, int controlId, const QString& name) {
    auto* button = new CPngButton(&window);
    button->setObjectName(QStringLiteral("key_%1").arg(controlId));
    m_names.push_back(name);
    m_descriptions.emplace_back();
    m_buttons[controlId] = button;
    m_made.push_back(button);
    m_madeIds.push_back(controlId);
    decorate(*button, controlId);
    const bool isLock = controlId >= kLockControls[0] && controlId <= kLockControls[3];
    if (!isLock) connect(button, &QPushButton::clicked, this, [this, controlId] { emit keyClicked(controlId); });
    return button;
}

// The overlay colour is a strip along the key's foot; an assigned key carries a dot in its top
// right corner. Drawn with the button's own painter; the strip lies on whole pixels, so only the
// dot needs antialiasing. The surface draws the strips itself (m_lightsInFaces off while it
// draws the faces).
void KeyboardView::decorate(CPngButton& button, int controlId) {
    button.SetOverPaint([this, controlId](QPainter& p, const CPngButton& b) {
        const auto colour = overlayColour(controlId);
        if (colour && m_lightsInFaces) paintLight(p, lightStrip(b.size()), *colour);
        if (assigned(controlId)) {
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
        m_names[madeIndex(cap.controlId)] = QString::fromStdString(name);
    }
    for (int i = 0; i < 4; ++i)
        m_names[madeIndex(kLockControls[i])] = QString::fromStdString(lang.Text(kLockNameKeys[i], languageIndex));
    if (m_namesShown) ShowNames();
}

// Qt builds a widget's accessibility object at its first name or description, some 9000
// instructions a button: the keys get theirs when the window is first shown, not at a start that
// may stay in the tray. A screen reader sees no hidden window, so it misses nothing.
void KeyboardView::ShowNames() {
    m_namesShown = true;
    for (std::size_t i = 0; i < m_made.size(); ++i) {
        m_made[i]->setAccessibleName(m_names[i]);
        m_made[i]->setAccessibleDescription(m_descriptions[i]);
    }
}

std::size_t KeyboardView::madeIndex(int controlId) const {
    return size_t(m_madeIndex[size_t(controlId - m_firstId)]);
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
    m_descriptions[madeIndex(controlId)] = text;
    if (m_namesShown) button->setAccessibleDescription(text);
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
        setLight(id, MakeColor(colors[3 * led], colors[3 * led + 1], colors[3 * led + 2]));
    }
    FlushLights();
}

bool KeyboardView::SetLight(int controlId, std::uint32_t colour) {
    const int index = controlId - m_firstId;
    if (index < 0 || index >= int(m_isKey.size()) || !m_isKey[size_t(index)]) return false;
    setLight(controlId, colour);
    return true;
}

void KeyboardView::setLight(int controlId, std::optional<std::uint32_t> colour) {
    const std::size_t index = size_t(controlId - m_firstId);
    m_overlay[index] = colour;
    const std::size_t made = size_t(m_madeIndex[index]);
    if (m_surface)
        m_surface->MarkLight(made);
    else
        m_made[made]->update(lightStrip(m_made[made]->size()));
}

void KeyboardView::FlushLights() {
    if (m_surface) m_surface->FlushLights();
}

void KeyboardView::ResetKeys() {
    for (int id : m_keyOrder) setLight(id, std::nullopt);
    FlushLights();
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
