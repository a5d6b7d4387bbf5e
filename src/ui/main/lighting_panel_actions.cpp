// The panel's handlers: effect, sliders, direction, colours, the view toggle, painting keys, the
// keyboard's announcements and the default lighting.
#include <QComboBox>
#include <QMouseEvent>

#include "app/app_context.h"
#include "app/profile_actions.h"
#include "devicelink/command_set.h"
#include "devicelink/result.h"
#include "model/key_table.h"
#include "model/lighting_control.h"
#include "storage/user_settings_file.h"
#include "ui/main/lighting_panel.h"
#include "ui/main/lighting_panel_preview.h"
#include "ui/main/lighting_panel_user.h"
#include "ui/skin/bitmap_slider.h"
#include "ui/skin/png_button.h"
#include "ui/skin/skin_color_btn.h"

namespace tarnel {

void LightingPanel::readLighting(bool afterConnection) {
    m_env.lighting.ReadLightingState(afterConnection);
    m_view = UserSettingsFile::LightingViewAfterRead(m_view, m_settingsFile->ReadDengCheck(), afterConnection);
}

void LightingPanel::writeFailed() {
    readLighting(false);
    FillPanel();
}

bool LightingPanel::check(int result) {
    if (result == ResultOk) return true;
    writeFailed();
    return false;
}

void LightingPanel::OnEffectChosen(int listIndex) {
    if (!ready()) return;
    const int effect = m_env.lighting.effectSlots().EffectAt(listIndex);
    m_window.ResetKeyButtons();
    m_preview->Forget(true);
    if (!check(m_env.lighting.WriteEffect(effect))) return;
    placeDirection(m_env.lighting.fields().effect);
    if (m_env.lighting.fields().effect == kUserModeEffect && m_view) {
        m_window.RepaintKeys();
        m_user->ShowMode();
    }
    applyVisibility();
}

void LightingPanel::OnSlider(int controlId, int position) {
    if (!ready()) return;
    CBitmapSlider* slider = controlId == IdBrightnessSlider ? m_brightness : controlId == IdSpeedSlider ? m_speed : nullptr;
    if (!slider || !slider->sliderEnabled()) return;
    slider->SetPos(position);
    position = slider->position();
    slider->SetFace(m_pictures.thumbs[ThumbIndexOfPosition(position)]);
    const LightingFields& f = m_env.lighting.fields();
    if (slider == m_brightness && position != f.brightness) check(m_env.lighting.SetBrightness(position));
    if (slider == m_speed && kMaxSpeed - position != f.speed) check(m_env.lighting.SetSpeed(position));
}

void LightingPanel::OnDirection(bool first) {
    if (!ready()) return;
    if (check(m_env.lighting.SetDirection(first))) showDirection();
}

void LightingPanel::OnColor(ColorGroup group, uint32_t colour) {
    if (!ready()) return;
    (void)group;  // both groups change the same colour and turn multicolour off
    if (!check(m_env.lighting.SetColor(colour))) return;
    m_colorA->SetColor(colour);
    m_colorB->SetColor(colour);
    showMulticolor();
}

// Both pictures stand for the one multicolour byte, so either toggles it for both.
void LightingPanel::OnMulticolor(ColorGroup) {
    if (!ready()) return;
    if (check(m_env.lighting.SetMulticolor(!m_env.lighting.fields().multicolor))) showMulticolor();
}

void LightingPanel::OnColorChoice(int choice) {
    if (!ready()) return;
    if (check(m_env.lighting.SetColorChoice(choice))) showColorChoice();
}

void LightingPanel::ToggleLightingView() {
    if (!ready()) return;
    if (m_view)
        turnViewOff();
    else
        turnViewOn();
}

void LightingPanel::turnViewOff() {
    m_settingsFile->WriteDengCheck(false);
    m_view = false;
    m_window.ResetKeyButtons();
    m_window.RefreshKeyButtons();
    applyVisibility();
    updatePreviewRunning();
}

// The view edits the keyboard's active profile: its profile switch runs first (it asks about
// key changes not yet applied) and the view stays off when it fails.
void LightingPanel::turnViewOn() {
    const int active = m_env.commands.GetActiveProfile();
    if (active < 0 || SwitchSlot(m_env.profiles, active) != 1) return;
    m_settingsFile->WriteDengCheck(true);
    m_view = true;
    m_window.ResetKeyButtons();
    m_preview->Forget(true);
    applyVisibility();
    if (m_env.lighting.fields().effect == kUserModeEffect) {
        m_window.RepaintKeys();
        m_user->ShowMode();
    }
    installPaintFilter();
    updatePreviewRunning();
}

void LightingPanel::PaintKey(int controlId) {
    if (!ready()) return;
    if (!m_view) return;
    if (m_stroke.count(controlId)) {  // painted by the drag that ended on it
        m_stroke.erase(controlId);
        return;
    }
    if (m_env.lighting.fields().effect != kUserModeEffect) {
        m_preview->Press(controlId);  // the preview only; the keyboard is not written
        return;
    }
    if (m_connected) m_user->PaintKey(controlId);
}

void LightingPanel::paintOnce(int controlId) {
    if (!m_stroke.insert(controlId).second) return;
    m_user->PaintKey(controlId);
}

// Key buttons that paint (the matrix keys and Fn; a G-key click opens the key editor).
void LightingPanel::installPaintFilter() {
    std::vector<int> ids;
    for (const KeyButton& b : keyButtons()) ids.push_back(b.controlId);
    ids.push_back(kFnControl);
    for (int id : ids) {
        CPngButton* button = m_window.KeyButton(id);
        if (!button || m_keyButtons.count(button)) continue;
        m_keyButtons[button] = id;
        button->installEventFilter(this);
        connect(button, &QObject::destroyed, this, [this, button] { m_keyButtons.erase(button); });
    }
}

// Painting by dragging: the press paints its key, a move with the button held paints each key
// it reaches once; the click that ends the stroke on a painted key paints nothing more.
bool LightingPanel::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The wheel over a closed list would step through its entries, each step a write (or a
    // mode change); the list is opened to choose instead.
    if (type == QEvent::Wheel && (watched == m_effects || watched == control(IdModeList))) return true;
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;  // a key button sees many events (paints above all); only the mouse matters
    const auto it = m_keyButtons.find(watched);
    const bool painting = m_view && m_connected && m_env.lighting.fields().effect == kUserModeEffect;
    if (it == m_keyButtons.end() || !painting) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        m_stroke.clear();
        m_stroking = true;
        m_strokeOrigin = it->second;
        paintOnce(it->second);
    } else if (event->type() == QEvent::MouseMove && m_stroking) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::LeftButton)) return false;
        QWidget* main = m_window.mainWidget();
        const QPoint at = main->mapFromGlobal(static_cast<QWidget*>(watched)->mapToGlobal(mouse->position().toPoint()));
        for (QWidget* w = main->childAt(at); w && w != main; w = w->parentWidget()) {
            if (const auto key = m_keyButtons.find(w); key != m_keyButtons.end()) {
                paintOnce(key->second);
                break;
            }
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_stroking = false;
        // Only the key the stroke started on can still receive the click; the others are done.
        const bool originPainted = m_stroke.count(m_strokeOrigin) > 0;
        m_stroke.clear();
        if (originPainted) m_stroke.insert(m_strokeOrigin);
    }
    return false;
}

void LightingPanel::ProfileChosen(int profile) {
    if (!ready()) return;
    readLighting(false);
    if (m_env.lighting.IsUserModeSupported()) {
        m_user->RefillNames(profile);
        m_user->LoadMode(profile);
        m_user->ShowMode();
    }
    FillPanel();
    if (m_view) turnViewOff();
}

void LightingPanel::Reloaded() {
    if (!ready()) return;
    readLighting(true);
    const int profile = m_env.lighting.currentProfile();
    if (m_env.lighting.IsUserModeSupported()) {
        m_user->RefillNames(profile);
        m_user->LoadMode(profile);
        m_user->ShowMode();
    }
    FillPanel();
    if (m_env.lighting.IsUserModeSupported()) m_user->RecomputeLinks();
}

void LightingPanel::LightingAnnounced() {
    if (!ready()) return;
    readLighting(false);
    FillPanel();
}

// The keyboard went back to its factory lighting: every profile's user modes start again from
// the template, then the panel shows the keyboard's state.
void LightingPanel::ResetUserLighting() {
    if (!ready()) return;
    LinkState& link = m_env.context.link;
    link.activeProfileCache.store(-1);  // ask the keyboard, not the cache
    const int active = m_env.commands.GetActiveProfile();
    if (active >= 0 && active <= 2) link.currentProfile.store(active);
    if (m_view) turnViewOff();
    if (active >= 0 && active <= 2 && SwitchSlot(m_env.profiles, active) == 1) {
        m_window.SyncProfileButtons();
        if (m_env.lighting.IsUserModeSupported()) {
            for (int p = 0; p < 3; ++p) {
                link.currentProfile.store(p);
                m_user->ResetProfile(p);
            }
            link.currentProfile.store(active);
            m_user->RefillNames(active);
            m_user->LoadMode(active);
            m_user->ShowMode();
        }
    }
    LightingAnnounced();
}

void LightingPanel::RestoreLightingDefaults() {
    if (!ready()) return;
    const int listIndex = m_env.lighting.effectSlots().EffectIndex(1);
    if (listIndex >= 0) {  // else the default record alone sets effect 1
        {
            QSignalBlocker block(m_effects);
            m_effects->setCurrentIndex(listIndex);
        }
        OnEffectChosen(listIndex);
    }
    const int profile = m_env.lighting.currentProfile();
    if (m_env.lighting.IsUserModeSupported() && profile >= 0) {
        m_user->ResetProfile(profile);
        m_env.lighting.WriteKeyColors();
    }
    m_user->ShowMode();
    check(m_env.lighting.WriteDefaultLighting());
    FillPanel();
}

}  // namespace tarnel
