// The user colour mode of the lighting panel (effect 20): the list of ten named modes of the
// current profile, the two tools, the paint and base colours, and painting keys. Each change is
// written to the keyboard at once through the lighting model and kept in the profile's user
// lighting file. A keyboard write that fails leaves the keys showing the keyboard's colours,
// read again, and nothing of it is stored.
#pragma once
#include <QObject>
#include <array>
#include <cstdint>
#include <functional>

#include "storage/user_light_file.h"

class QComboBox;

namespace tarnel {

struct WindowEnv;
class MainWindowPort;
class CSkinColorBtn;
class LightingPicture;
struct LightingPictures;

class LightingUserMode : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QComboBox* modeList = nullptr;
        CSkinColorBtn* paintColor = nullptr;
        CSkinColorBtn* baseColor = nullptr;
        LightingPicture* tool0 = nullptr;
        LightingPicture* tool1 = nullptr;
    };

    LightingUserMode(WindowEnv& env, MainWindowPort& window, const LightingPictures& pictures);

    // Takes the controls (created and placed by the panel) and connects them.
    void Attach(const Controls& controls);
    // The tools' pictures again, once they are decoded.
    void ShowPictures() { showTool(); }

    UserLightFiles& files() { return m_files; }
    int currentMode() const { return m_currentMode; }
    int tool() const { return m_tool; }
    uint32_t paintColor() const { return m_paintColor; }
    uint32_t baseColor() const { return m_baseColor; }
    const BaseLinkedFlags& baseLinked(int profile) const;

    // The ten mode names of `profile` into the mode list.
    void RefillNames(int profile);
    // Loads the profile's current mode from its file: settings, key colours and links.
    void LoadMode(int profile);
    // Shows the loaded mode: its list entry, its base colour and tool; the paint colour is red.
    void ShowMode();
    // Every key's link of every profile: set exactly when its colour equals the base colour.
    void RecomputeLinks();
    // Replaces the profile's file by the template, then its names and mode as above.
    void ResetProfile(int profile);

    // A matrix key, Fn or G-key button to paint with the current tool. False when `controlId`
    // is none of them. A write the keyboard refuses repaints the keys from the keyboard.
    bool PaintKey(int controlId);

    // The handlers of the controls (public for tests and the keyboard).
    void ChooseMode(int mode);
    void Rename(const QString& name);
    void ChooseTool(int tool);
    void ChoosePaintColor(uint32_t colour);
    void ChooseBaseColor(uint32_t colour);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lets the user rename the current mode by typing in the list.
    void makeEditable();
    int profile() const;
    void showTool();
    void storeSettings();
    // The keyboard's key colours of the current profile again, on the buttons.
    void showKeyboardColours();

    WindowEnv& m_env;
    MainWindowPort& m_window;
    const LightingPictures& m_pictures;
    UserLightFiles m_files;
    Controls m_controls;
    std::array<BaseLinkedFlags, kUserLightProfiles> m_linked{};
    int m_currentMode = 0;
    int m_tool = 0;
    uint32_t m_paintColor = MakeColor(255, 0, 0);
    uint32_t m_baseColor = 0;
    bool m_showing = false;  // the controls are being set, not changed by the user
};

}  // namespace tarnel
