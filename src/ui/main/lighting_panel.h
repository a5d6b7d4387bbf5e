// The lighting panel of the main window: the effect list and exactly the parameter controls the
// chosen effect uses, the lighting view toggle, the user colour mode and the preview on the
// on-screen keyboard. Every change is written to the keyboard at once through the lighting
// model's operation for that action (the ones the command-line front end uses too).
//
// With no keyboard the controls (all but the view toggle) are disabled. A write the keyboard
// does not take leaves nothing of the change on screen: the panel reads the lighting state
// again and shows what the keyboard has.
//
// Threads: the UI thread only.
#pragma once
#include <QObject>
#include <QString>
#include <map>
#include <memory>
#include <set>

#include "model/lighting_state.h"
#include "ui/main/lighting_panel_controls.h"
#include "ui/window_env.h"

class QComboBox;

namespace tarnel {

class CBitmapSlider;
class CSkinColorBtn;
class ColorStatic;
class LightingPreviewPainter;
class LightingUserMode;
class UserSettingsFile;

class LightingPanel : public QObject, public LightingPanelPort {
    Q_OBJECT
public:
    LightingPanel(WindowEnv& env, MainWindowPort& window);
    ~LightingPanel() override;

    // LightingPanelPort
    bool Setup() override;
    bool ShowPictures(QString& error) override;
    void FillPanel() override;
    bool lightingView() const override { return m_view; }
    void PaintKey(int controlId) override;
    void ProfileChosen(int profile) override;
    void Reloaded() override;
    void LightingAnnounced() override;
    void ResetUserLighting() override;
    void RestoreLightingDefaults() override;
    void SetConnected(bool connected) override;
    void SetWindowVisible(bool visible) override;
    void SetLanguage(int languageIndex) override;

    // The handlers of the controls.
    void OnEffectChosen(int listIndex);
    void OnSlider(int controlId, int position);
    void ToggleLightingView();
    void OnDirection(bool first);
    void OnColor(ColorGroup group, uint32_t colour);
    void OnMulticolor(ColorGroup group);
    void OnColorChoice(int choice);

    // For tests and the main window.
    QWidget* control(int controlId) const;
    const QString& setupError() const { return m_setupError; }
    LightingPreviewPainter& preview() { return *m_preview; }
    LightingUserMode& userMode() { return *m_user; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Setup has placed the controls; before that (or after a failed Setup) the port does nothing.
    bool ready() const { return m_effects != nullptr; }
    void createControls();
    void placeControls();
    void placeDirection(int effect);
    void applyVisibility();
    void applyEnabled();
    void showDirection();
    void showMulticolor();
    void showColorChoice();
    void showSliders();
    void setTexts();
    void updatePreviewRunning();
    // ReadLightingState and the lighting view flag after it.
    void readLighting(bool afterConnection);
    // A write the keyboard did not take: show the keyboard's state again.
    void writeFailed();
    bool check(int result);
    void turnViewOff();
    void turnViewOn();
    void installPaintFilter();
    void paintOnce(int controlId);
    std::string skinFile() const;

    WindowEnv& m_env;
    MainWindowPort& m_window;
    LightingPictures m_pictures;
    std::unique_ptr<UserSettingsFile> m_settingsFile;
    std::unique_ptr<LightingUserMode> m_user;
    std::unique_ptr<LightingPreviewPainter> m_preview;
    std::map<int, QWidget*> m_controls;
    QComboBox* m_effects = nullptr;
    CBitmapSlider* m_brightness = nullptr;
    CBitmapSlider* m_speed = nullptr;
    CSkinColorBtn* m_colorA = nullptr;
    CSkinColorBtn* m_colorB = nullptr;
    QString m_setupError;
    int m_language = 0;
    bool m_view = false;
    bool m_connected = false;
    bool m_windowVisible = false;
    bool m_filling = false;
    // Painting by dragging across keys: the buttons watched, the keys painted by the stroke
    // under way, and the button it started on (its click must not paint it twice).
    std::map<QObject*, int> m_keyButtons;
    std::set<int> m_stroke;
    bool m_stroking = false;
    int m_strokeOrigin = 0;
};

}  // namespace tarnel
