// The command column and the action row of the main window: the three profile buttons, the
// profile-manager, macro, Magic-FN and default buttons, Apply, OK and Cancel, the four
// report-rate buttons and the flip buttons with their indicator. Shows their states and tells
// the window what was clicked; the report-rate and flip choices are carried out here.
#pragma once
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <string>

class QWidget;

namespace tarnel {

class CPngButton;
class KeyboardView;
class LangText;
class LightingControl;
class SettingsStore;
struct MainPictures;

// Control ids of this part.
enum ProfileBarControl : int {
    kOkControl = 1,
    kCancelControl = 2,
    kProfileManagerControl = 1005,
    kApplyControl = 1006,
    kMacroControl = 1007,
    kFlipIndicatorControl = 1129,
    kFlipLeftControl = 1130,
    kFlipRightControl = 1131,
    kProfile1Control = 1135,
    kDefaultControl = 1138,
    kMagicFnControl = 1226,
};
inline constexpr std::array<int, 4> kReportRateControls{1147, 1168, 1169, 1170};
// The framework setting of the flip state: "0" or "1", default "0".
inline constexpr const char* kFlipSection = "PROFILES";
inline constexpr const char* kFlipName = "Flip";

class ProfileBar : public QObject {
    Q_OBJECT
public:
    ProfileBar(QWidget& window, KeyboardView& keys, LightingControl& lighting, SettingsStore& settings);
    ~ProfileBar() override;

    // Places every control from the skin, sets the profile-manager button's caption style and
    // shows the stored flip state (dialog initialisation).
    void Setup(const std::string& skinIni, const MainPictures& pictures);
    // Hands `pictures` to every button again, keeping each button's state: after they were
    // decoded.
    void ShowPictures(const MainPictures& pictures);
    // Captions of the profile, macro, default, OK, Cancel and Apply buttons, each with its style.
    void SetCaptions(const LangText& lang, int languageIndex);

    CPngButton* Button(int controlId) const;

    // Profile p's button checked, the other two unchecked.
    void CheckProfile(int profile);
    int checkedProfile() const { return m_checkedProfile; }
    void EnableApply(bool enabled);
    // The profile-manager button's caption and tooltip.
    void SetProfileName(const QString& caption, const QString& tooltip);

    // Report-rate button `choice` (0..3) chosen and the others not; nothing is written.
    void ShowReportRate(int choice);
    int reportRate() const { return m_reportRate; }
    // The report-rate button's action: shows the choice and writes it to the keyboard.
    void ChooseReportRate(int choice);

    // Flip: stores the opposite state and shows it; the stored state and its look.
    void ToggleFlip();
    bool flipped() const;
    void ShowFlip();

signals:
    void profileClicked(int profile);
    void applyClicked();
    void okClicked();
    void cancelClicked();
    void defaultClicked();
    void managerClicked();
    void macroClicked();
    void magicFnClicked();

private:
    CPngButton* make(QWidget& window, int controlId, const char* objectName);

    KeyboardView& m_keys;
    LightingControl& m_lighting;
    SettingsStore& m_settings;
    std::map<int, CPngButton*> m_buttons;
    int m_checkedProfile = -1;
    int m_reportRate = 0;
};

}  // namespace tarnel
