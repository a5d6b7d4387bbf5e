/*
 * Holds the lighting panel's controls as data and the helpers built on them: which controls an
 * effect shows, the direction controls' skin keys, the slider thumb for a position, a clickable
 * picture control, and the skin folder's pictures. LightingPictures::ForEach is the single list of
 * picture file names. Check walks it to test that each file exists and is readable, and stores the
 * folder. Decode walks it again to load each file from that stored folder, so Check must run
 * first. Both stop at the first failing file and report it.
 */
#include "ui/main/lighting_panel_controls.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>

#include "model/lighting_state.h"
#include "ui/skin/base_dialog.h"

namespace tarnel {
namespace {

using K = LightingControlKind;

// The colour choices use IdChoiceRed plus an offset (red, yellow, green, blue), which is the
// 1194..1197 range that ShownForEffect's default case accepts.
constexpr LightingControlEntry kSpecs[] = {
    {IdViewToggle, "CONTROL_DengStaPic", "Deng", K::Picture},
    {IdTitle, "CONTROL_DengStatic", "Deng", K::Label},
    {IdEffectList, "CONTROL_XGcombox", "", K::EffectList},
    {IdBrightnessLabel, "CONTROL_LightStatic", "Light", K::Label},
    {IdBrightnessSlider, "CONTROL_LightSlider", "Light", K::Slider},
    {IdSpeedLabel, "CONTROL_SpeedStatic", "Speed", K::Label},
    {IdSpeedSlider, "CONTROL_SpeedSlider", "Speed", K::Slider},
    {IdAdd, "CONTROL_Add", "Light", K::Picture},
    {IdSub, "CONTROL_Sub", "Light", K::Picture},
    {IdAdd2, "CONTROL_Add2", "Speed", K::Picture},
    {IdSub2, "CONTROL_Sub2", "Speed", K::Picture},
    {IdDirectionLabel, "CONTROL_BLFXStatic", "FX", K::Label},
    {IdDirectionFirst, "CONTROL_BLFXLStaPic", "FX", K::Picture},
    {IdDirectionSecond, "CONTROL_BLFXRStaPic", "FX", K::Picture},
    {IdColorALabel, "CONTROL_FYYSStatic", "Color", K::Label},
    {IdColorA, "CONTROL_FYYSButton", "Color", K::ColorButton},
    {IdMultiALabel, "CONTROL_FYSJSStatic", "DC", K::Label},
    {IdMultiA, "CONTROL_FYSJSStaPic", "DC", K::Picture},
    {IdColorBLabel, "CONTROL_HXysStatic", "Color", K::Label},
    {IdColorB, "CONTROL_HXysButton", "Color", K::ColorButton},
    {IdMultiBLabel, "CONTROL_HXsjsStatic", "DC", K::Label},
    {IdMultiB, "CONTROL_HXsjsStaPic", "DC", K::Picture},
    {IdChoiceRed, "CONTROL_HONGPIC", "Color", K::Picture},
    {IdChoiceRed + 1, "CONTROL_HUANGPIC", "Color", K::Picture},
    {IdChoiceRed + 2, "CONTROL_LVPIC", "Color", K::Picture},
    {IdChoiceRed + 3, "CONTROL_LANPIC", "Color", K::Picture},
    {IdPaintLabel, "CONTROL_USERysStatic", "Color", K::Label},
    {IdPaintColor, "CONTROL_USERysButton", "Color", K::ColorButton},
    {IdBaseLabel, "CONTROL_USERjsStatic", "JColor", K::Label},
    {IdBaseColor, "CONTROL_USERjsButton", "JColor", K::ColorButton},
    {IdToolLabel, "CONTROL_USERgjStatic", "Tool", K::Label},
    {IdTool0, "CONTROL_USERgjStaPic1", "Tool", K::Picture},
    {IdTool1, "CONTROL_USERgjStaPic2", "Tool", K::Picture},
    {IdModeList, "CONTROL_umCombo", "", K::ModeList},
};

bool In(int effect, std::initializer_list<int> effects) {
    return std::find(effects.begin(), effects.end(), effect) != effects.end();
}

}  // namespace

std::span<const LightingControlEntry> LightingControlTable() { return kSpecs; }

// Each group of cases shares one flag of EffectInfoOf(effect). Ids that match no case are shown
// only when they are one of the four colour choices, so any unknown id gives false.
bool ShownForEffect(int id, int effect) {
    const EffectInfo info = EffectInfoOf(effect);
    switch (id) {
    case IdViewToggle:
    case IdTitle:
    case IdEffectList: return true;
    case IdBrightnessLabel:
    case IdBrightnessSlider:
    case IdAdd:
    case IdSub: return info.brightness;
    case IdSpeedLabel:
    case IdSpeedSlider:
    case IdAdd2:
    case IdSub2: return info.speed;
    case IdDirectionLabel:
    case IdDirectionFirst:
    case IdDirectionSecond: return info.direction != DirectionKind::None;
    case IdColorALabel:
    case IdColorA:
    case IdMultiALabel:
    case IdMultiA: return info.colorGroup == ColorGroup::A;
    case IdColorBLabel:
    case IdColorB:
    case IdMultiBLabel:
    case IdMultiB: return info.colorGroup == ColorGroup::B;
    case IdPaintLabel:
    case IdPaintColor:
    case IdBaseLabel:
    case IdBaseColor:
    case IdToolLabel:
    case IdTool0:
    case IdTool1:
    case IdModeList: return info.userMode;
    default: return id >= IdChoiceRed && id <= IdChoiceRed + 3 && info.colorChoice;
    }
}

// The two tests cannot both match, so at most one suffix is added. For example, base
// "CONTROL_BLFXLStaPic" becomes "CONTROL_BLFXLStaPic2" for effect 2 and "CONTROL_BLFXLStaPic3" for
// effect 12, and stays unchanged for effect 5.
std::string DirectionSkinKey(std::string_view base, int effect) {
    std::string key(base);
    if (In(effect, {1, 2, 3})) key += '2';
    if (effect == 12) key += '3';
    return key;
}

int ThumbIndexOfPosition(int position) {
    // Positions outside the range clamp to the end thumbs. The integer division rounds down: with
    // a maximum of 4, position 2 gives 2*25/4 = 12 and position 4 gives 25.
    return std::clamp(position, 0, kMaxBrightness) * (kThumbPictures - 1) / kMaxBrightness;
}

LightingPicture::LightingPicture(QWidget* parent, int controlId) : QAbstractButton(parent), m_controlId(controlId) {
    // The picture takes focus by Tab only, not by click; paintEvent draws the dotted focus frame.
    setFocusPolicy(Qt::TabFocus);
}

void LightingPicture::SetPicture(const QImage& picture) {
    m_picture = picture;
    update();
}

void LightingPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The picture is drawn unscaled, so a picture larger than the control is cut off. A null
    // picture draws nothing, but the focus frame is still drawn.
    if (!m_picture.isNull()) p.drawImage(QPoint(0, 0), m_picture);
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        // The rectangle is shrunk by one pixel on the right and bottom so the 1-pixel frame stays
        // inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void LightingPictures::ForEach(const std::function<void(const char* name, QImage& into)>& visit) {
    auto pair = [&](const char* up, const char* down, Pair& into) {
        visit(up, into.up);
        visit(down, into.down);
    };
    pair("dengup.bmp", "dengdown.bmp", view);
    pair("sjsup.bmp", "sjsdown.bmp", multicolor);
    pair("leftup.bmp", "leftdown.bmp", left);
    pair("rightup.bmp", "rightdown.bmp", right);
    pair("upup.bmp", "updown.bmp", upward);
    pair("downup.bmp", "downdown.bmp", downward);
    pair("kuosan.bmp", "kuosandown.bmp", spread);
    pair("julong.bmp", "julongdown.bmp", converge);
    pair("user1up.bmp", "user1down.bmp", tool0);
    pair("user2up.bmp", "user2down.bmp", tool1);
    // For the colour choices the second file ("ok") is the selected picture, not a pressed one.
    pair("hong.bmp", "hongok.bmp", choice[0]);
    pair("huang.bmp", "huangok.bmp", choice[1]);
    pair("lv.bmp", "lvok.bmp", choice[2]);
    pair("lan.bmp", "lanok.bmp", choice[3]);
    visit("add.bmp", add);
    visit("sub.bmp", sub);
    // The thumbs are read from "0.bmp" to "25.bmp". The name points into a temporary buffer, so
    // `visit` must copy it during the call, as Check and Decode do with fromLatin1.
    for (int n = 0; n < kThumbPictures; ++n) visit(QString::number(n).append(".bmp").toLatin1().constData(), thumbs[n]);
}

bool LightingPictures::Check(const QString& skinDir, QString& error) {
    m_dir = skinDir;
    const QDir dir(skinDir);
    bool ok = true;
    ForEach([&](const char* name, QImage&) {
        // After a failure the remaining names are skipped, so `error` names the first missing
        // file.
        if (!ok) return;
        const QString path = dir.filePath(QString::fromLatin1(name));
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable()) {
            ok = false;
            error = QStringLiteral("Cannot open the skin picture \"%1\"").arg(path);
        }
    });
    return ok;
}

bool LightingPictures::Decode(QString& error) {
    // After one success, later calls return at once without reading the folder. After a failure
    // m_decoded stays false, so the next call tries every file again.
    if (m_decoded) return true;
    const QDir dir(m_dir);
    bool ok = true;
    ForEach([&](const char* name, QImage& into) {
        if (!ok) return;
        const SkinStatus status = LoadPicture(dir.filePath(QString::fromLatin1(name)), into);
        if (!status.ok) {
            ok = false;
            error = status.error;
        }
    });
    m_decoded = ok;
    return ok;
}

}  // namespace tarnel
