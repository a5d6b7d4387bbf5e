/*
 * Implements the Magic-FN dialog and its clickable pictures. An opening runs the base dialog's
 * skin step, then loads six pictures from the skin folder, places each control from the skin ini,
 * shows the lighting model's stored choice and sets the texts. Any failure returns false and keeps
 * the error for initError. A click on a picture marks it chosen and writes that choice to the
 * keyboard through the lighting model at once. If the write fails, the dialog reads the state
 * back, shows whatever choice the model then holds, and warns.
 */
#include "ui/editors/magic_fn_dlg.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

#include "app/app_context.h"
#include "common/prompter.h"
#include "devicelink/result.h"
#include "model/lighting_control.h"
#include "model/magic_fn.h"
#include "storage/lang_text.h"
#include "ui/skin/color_static.h"
#include "ui/skin/png_button.h"
#include "ui/skin/skin_place.h"
#include "ui/window_env.h"

namespace tarnel {
namespace {

constexpr std::string_view kButtonSection = "BUTTONINFO";
const QString kFontFace = QStringLiteral("Arial Unicode MS");
constexpr std::uint32_t kCaptionColour = 0xFFFFFF;
constexpr std::uint32_t kDisabledCaptionColour = 0x7F7F7F;
constexpr int kCaptionCentred = 0x25;  // centred both ways, one line

}  // namespace

// Being checkable, each click toggles the checked state, and that state selects which picture is
// drawn. Strong focus lets Tab reach the picture.
SelectionPicture::SelectionPicture(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
}

void SelectionPicture::SetPictures(const QImage& notChosen, const QImage& chosen) {
    m_notChosen = notChosen;
    m_chosen = chosen;
    // A repaint shows the new pictures right away.
    update();
}

const QImage& SelectionPicture::shownPicture() const {
    return isChecked() ? m_chosen : m_notChosen;
}

void SelectionPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The picture is drawn unscaled at the top-left. The control's size comes from the skin
    // placement, not from the picture.
    painter.drawImage(QPoint(0, 0), shownPicture());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame is drawn over the picture, so a keyboard user can see which picture Tab
        // reached.
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

CTarnel_DlgUpdate::CTarnel_DlgUpdate(WindowEnv& env, QWidget* parent)
    : CBaseDialog(parent, QString::fromStdString(env.context.paths.magicFnSkinIni),
                  QString::fromStdString(env.context.paths.magicFnSkinDir)),
      m_env(env) {
    // Created in Tab order: the title, the two choices, then OK and Cancel.
    m_title = new ColorStatic(this);
    m_fn1 = new SelectionPicture(this);
    m_fn1Text = new ColorStatic(this);
    m_fn2 = new SelectionPicture(this);
    m_fn2Text = new ColorStatic(this);
    m_ok = new CPngButton(this);
    m_cancel = new CPngButton(this);
    // The labels stay hidden until OnInitDialog has placed them and shows every control.
    for (ColorStatic* label : {m_title, m_fn1Text, m_fn2Text}) label->hide();
    m_fn1Text->setBuddy(m_fn1);
    m_fn2Text->setBuddy(m_fn2);

    // Enter is OK and Escape is Cancel: both only close.
    m_ok->setDefault(true);

    // By the time `clicked` fires, the click has already toggled the picture. choose sets both
    // pictures from the choice, so clicking the chosen picture keeps it chosen and writes the same
    // choice again.
    connect(m_fn1, &QAbstractButton::clicked, this, [this] { choose(kMagicFn1); });
    connect(m_fn2, &QAbstractButton::clicked, this, [this] { choose(kMagicFn2); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CTarnel_DlgUpdate::~CTarnel_DlgUpdate() = default;

// Maps the skin's control ids to the widgets. An unknown id gives nullptr.
QWidget* CTarnel_DlgUpdate::control(int id) const {
    switch (id) {
    case IdOk: return m_ok;
    case IdCancel: return m_cancel;
    case IdFn1Pic: return m_fn1;
    case IdFn2Pic: return m_fn2;
    case IdFn1Text: return m_fn1Text;
    case IdFn2Text: return m_fn2Text;
    case IdTitle: return m_title;
    default: return nullptr;
    }
}

QString CTarnel_DlgUpdate::initError() const {
    // The dialog's own picture-loading error comes first; otherwise the base dialog's skin error
    // is returned.
    return m_initError.isEmpty() ? skinError() : m_initError;
}

bool CTarnel_DlgUpdate::OnInitDialog() {
    // Clearing the error first keeps a previous opening's error from outlasting a good one.
    m_initError.clear();
    if (!CBaseDialog::OnInitDialog()) return false;
    // Pictures must load before placeControls, which hands them to the buttons and the two
    // pictures.
    if (!loadPictures()) return false;
    placeControls();
    // Any stored value other than FN1 or FN2 leaves both pictures unchecked.
    showChoice(m_env.lighting.fields().magicFnChoice);
    SetLanguage(m_env.languageIndex);
    // Every control, including the hidden labels, is shown only after placement and texts are
    // done.
    for (QWidget* w : {control(IdOk), control(IdCancel), control(IdFn1Pic), control(IdFn2Pic), control(IdFn1Text),
                       control(IdFn2Text), control(IdTitle)}) {
        w->show();
        w->update();
    }
    return true;
}

bool CTarnel_DlgUpdate::loadPictures() {
    const QString dir = QString::fromStdString(m_env.context.paths.magicFnSkinDir) + QLatin1Char('/');
    const std::pair<const char*, QImage*> pictures[] = {
        {"sjsup.bmp", &m_up},         {"sjsdown.bmp", &m_down},    {"FN_normal.jpg", &m_faceNormal},
        {"FN_over.jpg", &m_faceOver}, {"FN_down.jpg", &m_faceDown}, {"FN_disable.jpg", &m_faceDisabled}};
    for (const auto& [name, image] : pictures) {
        // The pictures are reloaded at every opening. The first one that fails stops the loop, and
        // its error is kept.
        const SkinStatus status = LoadPicture(dir + QLatin1String(name), *image);
        if (!status.ok) {
            m_initError = status.error;
            return false;
        }
    }
    return true;
}

void CTarnel_DlgUpdate::placeControls() {
    const std::string skin = m_env.context.paths.magicFnSkinIni;
    PlaceImageButton(*m_ok, skin, kButtonSection, "CONTROL_OKButton", m_faceNormal, m_faceOver, m_faceDown,
                     m_faceDisabled, m_faceNormal);
    PlaceImageButton(*m_cancel, skin, kButtonSection, "CONTROL_CANCELButton", m_faceNormal, m_faceOver, m_faceDown,
                     m_faceDisabled, m_faceNormal);
    PlaceControl(*m_fn1, skin, kButtonSection, "CONTROL_FN1pic");
    PlaceControl(*m_fn2, skin, kButtonSection, "CONTROL_FN2pic");
    PlaceControl(*m_fn1Text, skin, kButtonSection, "CONTROL_FN1text");
    PlaceControl(*m_fn2Text, skin, kButtonSection, "CONTROL_FN2text");
    PlaceControl(*m_title, skin, kButtonSection, "CONTROL_MagicFNtext");
    // Both pictures share one pair: the up picture when not chosen, the down picture when chosen.
    m_fn1->SetPictures(m_up, m_down);
    m_fn2->SetPictures(m_up, m_down);
}

void CTarnel_DlgUpdate::SetLanguage(int languageIndex) {
    // Caption fonts and colours are applied again at each language change along with the texts.
    for (CPngButton* button : {m_ok, m_cancel})
        button->SetCaptionStyle(true, 9, kFontFace, kCaptionColour, kCaptionColour, kCaptionColour,
                                kDisabledCaptionColour, kCaptionColour, kCaptionCentred);
    QFont font(kFontFace);
    font.setPointSizeF(10.8);
    for (ColorStatic* label : {m_fn1Text, m_fn2Text, m_title}) label->setFont(font);

    auto text = [&](const char* key) { return QString::fromStdString(m_env.lang.Text(key, languageIndex)); };
    m_fn1Text->setText(text("MAGIC_FN1"));
    m_fn2Text->setText(text("MAGIC_FN2"));
    m_title->setText(text("MAGIC_TITLE"));
    m_ok->setText(text("MAGIC_OK"));
    m_cancel->setText(text("MAGIC_CANCEL"));
    // The accessible names follow the label texts, so a screen reader names each picture by its
    // layout.
    m_fn1->setAccessibleName(m_fn1Text->text());
    m_fn2->setAccessibleName(m_fn2Text->text());
    setWindowTitle(m_title->text());
}

int CTarnel_DlgUpdate::shownChoice() const {
    // Exactly one checked picture gives its choice. Both checked or neither checked gives -1.
    if (m_fn1->isChecked() && !m_fn2->isChecked()) return kMagicFn1;
    if (m_fn2->isChecked() && !m_fn1->isChecked()) return kMagicFn2;
    return -1;
}

// A choice the keyboard does not have (not read yet) shows neither picture as chosen.
void CTarnel_DlgUpdate::showChoice(int choice) {
    m_fn1->setChecked(choice == kMagicFn1);
    m_fn2->setChecked(choice == kMagicFn2);
}

void CTarnel_DlgUpdate::choose(int choice) {
    showChoice(choice);
    // A successful write returns at once with the clicked picture shown as chosen.
    if (WriteMagicFn(m_env.lighting, choice) == ResultOk) return;
    // The keyboard did not take it: show the layout it has (read back; the last known one when
    // it cannot be read either) and say so.
    m_env.lighting.ReadLightingState();
    // The pictures now follow the model's value after the read-back, not the clicked choice.
    showChoice(m_env.lighting.fields().magicFnChoice);
    m_env.prompter.ask(kMagicWriteFailedKey, PromptButtons::Ok, PromptIcon::Warning);
}

}  // namespace tarnel
