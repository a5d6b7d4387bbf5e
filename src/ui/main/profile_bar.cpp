/*
 * Creates one image button per kPlaces entry, keyed by control id in m_buttons. Clicks go either
 * to the bar's signals or, for report rate and flip, to handlers here. Setup must follow
 * construction: it places the buttons from the skin file, gives them pictures and shows the
 * remembered profile, rate and flip state. The toggle pictures that CheckProfile and
 * ShowReportRate reuse come from there. The flip state lives only in the settings store and is
 * read at each flipped() call. m_checkedProfile and m_reportRate hold the bar's copy of what it
 * shows.
 */
#include "ui/main/profile_bar.h"

#include <QWidget>

#include "model/lighting_control.h"
#include "storage/lang_text.h"
#include "storage/settings_store.h"
#include "ui/main/keyboard_view.h"
#include "ui/main/main_pictures.h"
#include "ui/skin/png_button.h"
#include "ui/skin/skin_place.h"

namespace tarnel {
namespace {

// The skin file section that holds every button's place.
constexpr std::string_view kSection = "BUTTONINFO";
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kGrey = 0x7F7F7F;
const QString kCaptionFace = QStringLiteral("Arial Unicode MS");
constexpr int kCaptionFormat = 37;        // centred, vertically centred, one line
constexpr int kManagerCaptionFormat = 40; // bottom, one line

// One button: its control id, its key in the skin file and its Qt object name.
struct Place {
    int id;
    const char* skinKey;
    const char* objectName;
};

// In Tab order: the column from top to bottom, then the action row.
constexpr Place kPlaces[] = {
    {kProfile1Control, "FUNC_PROFILE1", "profile1"},
    {kProfile1Control + 1, "FUNC_PROFILE2", "profile2"},
    {kProfile1Control + 2, "FUNC_PROFILE3", "profile3"},
    {kProfileManagerControl, "FUNC_PROFILES", "profiles"},
    {kMacroControl, "FUNC_MACRO", "macros"},
    {kMagicFnControl, "FUNC_MAGICFN", "magicFn"},
    {kDefaultControl, "FUNC_DEFAULT", "default"},
    {kReportRateControls[0], "FUNC_REPORT1", "reportRate1"},
    {kReportRateControls[1], "FUNC_REPORT2", "reportRate2"},
    {kReportRateControls[2], "FUNC_REPORT3", "reportRate3"},
    {kReportRateControls[3], "FUNC_REPORT4", "reportRate4"},
    {kFlipLeftControl, "FLIP_1", "flipLeft"},
    {kFlipIndicatorControl, "FLIP_0", "flipState"},
    {kFlipRightControl, "FLIP_2", "flipRight"},
    {kApplyControl, "CONTROL2_APPLY", "apply"},
    {kOkControl, "CONTROL_OK", "ok"},
    {kCancelControl, "CONTROL_CANCEL", "cancel"},
};

// Every captioned button shares this look; only the alignment format differs.
void captionStyle(CPngButton& b, int format) {
    b.SetCaptionStyle(true, 10, kCaptionFace, kWhite, kWhite, kWhite, kGrey, kWhite, format);
}

}  // namespace

ProfileBar::ProfileBar(QWidget& window, KeyboardView& keys, LightingControl& lighting, SettingsStore& settings)
    : m_keys(keys), m_lighting(lighting), m_settings(settings) {
    // Buttons are created in kPlaces order, which Qt uses as the default focus chain among
    // siblings.
    for (const Place& p : kPlaces) make(window, p.id, p.objectName);
    for (int i = 0; i < 3; ++i)
        connect(Button(kProfile1Control + i), &QPushButton::clicked, this, [this, i] {
            // The click has already toggled the checkable button, so the old checked profile is
            // restored here; the window then calls CheckProfile with its decision.
            CheckProfile(m_checkedProfile);  // the window decides which profile ends up checked
            emit profileClicked(i);
        });
    for (int i = 0; i < 4; ++i)
        connect(Button(kReportRateControls[size_t(i)]), &QPushButton::clicked, this, [this, i] { ChooseReportRate(i); });
    connect(Button(kFlipLeftControl), &QPushButton::clicked, this, &ProfileBar::ToggleFlip);
    connect(Button(kFlipRightControl), &QPushButton::clicked, this, &ProfileBar::ToggleFlip);
    connect(Button(kApplyControl), &QPushButton::clicked, this, &ProfileBar::applyClicked);
    connect(Button(kOkControl), &QPushButton::clicked, this, &ProfileBar::okClicked);
    connect(Button(kCancelControl), &QPushButton::clicked, this, &ProfileBar::cancelClicked);
    connect(Button(kDefaultControl), &QPushButton::clicked, this, &ProfileBar::defaultClicked);
    connect(Button(kProfileManagerControl), &QPushButton::clicked, this, &ProfileBar::managerClicked);
    connect(Button(kMacroControl), &QPushButton::clicked, this, &ProfileBar::macroClicked);
    connect(Button(kMagicFnControl), &QPushButton::clicked, this, &ProfileBar::magicFnClicked);
    // The indicator only shows the state.
    Button(kFlipIndicatorControl)->setFocusPolicy(Qt::NoFocus);
    Button(kFlipIndicatorControl)->setAttribute(Qt::WA_TransparentForMouseEvents);
}

ProfileBar::~ProfileBar() = default;

// The window becomes the button's parent and deletes it; m_buttons keeps pointers that do not own
// the buttons.
CPngButton* ProfileBar::make(QWidget& window, int controlId, const char* objectName) {
    auto* button = new CPngButton(&window);
    button->setObjectName(QString::fromLatin1(objectName));
    m_buttons[controlId] = button;
    return button;
}

// Null for ids not in kPlaces; the callers in this file dereference the result directly, so they
// pass only kPlaces ids.
CPngButton* ProfileBar::Button(int controlId) const {
    const auto it = m_buttons.find(controlId);
    return it == m_buttons.end() ? nullptr : it->second;
}

void ProfileBar::Setup(const std::string& skinIni, const MainPictures& pictures) {
    for (const Place& p : kPlaces)
        PlaceImageButton(*Button(p.id), skinIni, kSection, p.skinKey, pictures.normal, pictures.over,
                         pictures.down, pictures.disabled, pictures.over);
    ShowPictures(pictures);
    captionStyle(*Button(kProfileManagerControl), kManagerCaptionFormat);
    Button(kProfileManagerControl)->SetCaptionOffsets(12, -40, 0, -6);
    // Shows state set before Setup. With the initial m_checkedProfile of -1, no profile button is
    // checked.
    CheckProfile(m_checkedProfile);
    ShowReportRate(m_reportRate);
    ShowFlip();
}

void ProfileBar::ShowPictures(const MainPictures& pictures) {
    for (const Place& p : kPlaces)
        Button(p.id)->SetStateImages(pictures.normal, pictures.over, pictures.down, pictures.disabled, pictures.over,
                                     true);
    // Passes the button's current toggledOn state, so new pictures do not change which button is
    // on.
    auto toggle = [&](int id) {
        CPngButton& b = *Button(id);
        b.SetToggle(pictures.normal, pictures.down, true, b.toggledOn(), true);
    };
    for (int i = 0; i < 3; ++i) toggle(kProfile1Control + i);
    for (int id : kReportRateControls) toggle(id);
}

void ProfileBar::SetCaptions(const LangText& lang, int languageIndex) {
    const std::pair<int, const char*> captions[] = {
        {kProfile1Control, "PROFILE_1"}, {kProfile1Control + 1, "PROFILE_2"}, {kProfile1Control + 2, "PROFILE_3"},
        {kMacroControl, "PROFILE_MACRO"}, {kDefaultControl, "PROFILE_DEFAULT"}, {kOkControl, "PROFILE_OK"},
        {kCancelControl, "PROFILE_CANCLE"}, {kApplyControl, "PROFILE_APPLY"},
    };
    // Captioned buttons get visible text, an accessible name and the caption style.
    for (const auto& [id, key] : captions) {
        CPngButton& b = *Button(id);
        const QString text = QString::fromStdString(lang.Text(key, languageIndex));
        b.setText(text);
        b.setAccessibleName(text);
        captionStyle(b, kCaptionFormat);
    }
    const std::pair<int, const char*> names[] = {
        {kMagicFnControl, "MAIN_MAGICFN_NAME"},       {kReportRateControls[0], "MAIN_REPORT_RATE_1"},
        {kReportRateControls[1], "MAIN_REPORT_RATE_2"}, {kReportRateControls[2], "MAIN_REPORT_RATE_3"},
        {kReportRateControls[3], "MAIN_REPORT_RATE_4"}, {kFlipLeftControl, "MAIN_FLIP_NAME"},
        {kFlipRightControl, "MAIN_FLIP_NAME"},         {kFlipIndicatorControl, "MAIN_FLIP_STATE_NAME"},
    };
    // The icon buttons get only an accessible name and a tooltip; both flip arrows share one text.
    for (const auto& [id, key] : names) {
        const QString text = QString::fromStdString(lang.Text(key, languageIndex));
        Button(id)->setAccessibleName(text);
        Button(id)->SetTooltip(text, true);
    }
}

void ProfileBar::CheckProfile(int profile) {
    m_checkedProfile = profile;
    for (int i = 0; i < 3; ++i) {
        CPngButton& b = *Button(kProfile1Control + i);
        // Reuses the button's own toggle pictures, and also sets Qt's checked state so both agree.
        // A profile outside 0..2 leaves all three unchecked.
        b.SetToggle(b.pictureOf(PngFace::ToggleOff), b.pictureOf(PngFace::ToggleOn), true, i == profile, true);
        b.setCheckable(true);
        b.setChecked(i == profile);
    }
}

void ProfileBar::EnableApply(bool enabled) { Button(kApplyControl)->setEnabled(enabled); }

void ProfileBar::SetProfileName(const QString& caption, const QString& tooltip) {
    CPngButton& b = *Button(kProfileManagerControl);
    b.setText(caption);
    b.SetTooltip(tooltip, true);
    // The tooltip is set on the skin button's own tooltip and on Qt's, which also feeds the
    // accessible name.
    b.setToolTip(tooltip);
    b.setAccessibleName(tooltip);
}

void ProfileBar::ShowReportRate(int choice) {
    m_reportRate = choice;
    for (int i = 0; i < 4; ++i) {
        CPngButton& b = *Button(kReportRateControls[size_t(i)]);
        b.SetToggle(b.pictureOf(PngFace::ToggleOff), b.pictureOf(PngFace::ToggleOn), true, i == choice, true);
        b.setCheckable(true);
        b.setChecked(i == choice);
    }
}

void ProfileBar::ChooseReportRate(int choice) {
    ShowReportRate(choice);
    // A failed write leaves the button chosen; the keyboard keeps its rate.
    m_lighting.SetReportRate(choice);
}

bool ProfileBar::flipped() const {
    // A missing setting counts as "0", and any value other than "1" means not flipped.
    return m_settings.readText(kFlipSection, kFlipName).value_or("0") == "1";
}

void ProfileBar::ToggleFlip() {
    // ShowFlip reads the state back from the store, so what is shown is always what was stored.
    m_settings.writeText(kFlipSection, kFlipName, flipped() ? "0" : "1");
    ShowFlip();
}

void ProfileBar::ShowFlip() {
    const bool on = flipped();
    // The keyboard view is redrawn flipped and the indicator is marked to match.
    m_keys.ShowFlip(on);
    Button(kFlipIndicatorControl)->SetMarked(on, true);
}

}  // namespace tarnel
