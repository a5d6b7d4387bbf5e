// The lighting panel's controls as data: their ids, skin keys and label keys, which effects show
// them, the clickable pictures they are drawn with, and the pictures of the skin folder.
#pragma once
#include <functional>
#include <QAbstractButton>
#include <QImage>
#include <QString>
#include <span>
#include <string_view>

namespace tarnel {

enum LightingControlId : int {
    IdEffectList = 1146,
    IdDirectionLabel = 1148,
    IdDirectionFirst = 1149,
    IdDirectionSecond = 1150,
    IdColorALabel = 1151,
    IdColorA = 1152,
    IdColorBLabel = 1154,
    IdColorB = 1155,
    IdMultiB = 1156,
    IdPaintLabel = 1159,
    IdPaintColor = 1160,
    IdBaseLabel = 1161,
    IdBaseColor = 1162,
    IdToolLabel = 1163,
    IdTool0 = 1164,
    IdTool1 = 1165,
    IdSpeedLabel = 1166,
    IdViewToggle = 1167,
    IdTitle = 1171,
    IdBrightnessLabel = 1172,
    IdMultiBLabel = 1173,
    IdMultiA = 1175,
    IdMultiALabel = 1176,
    IdBrightnessSlider = 1178,
    IdSpeedSlider = 1179,
    IdChoiceRed = 1194,  // 1194..1197: red, yellow, green, blue
    IdModeList = 1198,
    IdAdd = 1222,  // brightness +
    IdSub = 1223,  // brightness -
    IdAdd2 = 1224,  // speed +
    IdSub2 = 1225,  // speed -
};

enum class LightingControlKind { Label, Picture, Slider, ColorButton, EffectList, ModeList };

struct LightingControlEntry {
    int id;
    const char* skinKey;   // in section BUTTONINFO of the main window's skin file
    const char* labelKey;  // in the language section LIGHT; empty for controls without text
    LightingControlKind kind;
};

// Every control of the panel.
std::span<const LightingControlEntry> LightingControlTable();

// Whether a control is shown while the lighting view is on and `effect` is the current effect.
// The effect list is shown for every effect, so that an effect the tool does not know can be
// left again.
bool ShownForEffect(int controlId, int effect);

// Skin keys of the direction controls for an effect: suffix "2" for effects 1-3, "3" for 12.
std::string DirectionSkinKey(std::string_view base, int effect);

// The slider thumb picture (0..25) of a slider position (0..4), spread evenly.
int ThumbIndexOfPosition(int position);
inline constexpr int kThumbPictures = 26;

// A picture of the skin folder that can be clicked, drawn at its own size in the control's
// top-left corner.
class LightingPicture : public QAbstractButton {
    Q_OBJECT
public:
    LightingPicture(QWidget* parent, int controlId);
    void SetPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    int controlId() const { return m_controlId; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    int m_controlId;
};

// The panel's pictures, loaded once from the skin folder.
struct LightingPictures {
    struct Pair {
        QImage up, down;  // released / pressed (or off / on)
        const QImage& of(bool pressed) const { return pressed ? down : up; }
    };
    Pair view, multicolor, left, right, upward, downward, spread, converge, tool0, tool1;
    Pair choice[4];  // red, yellow, green, blue: plain / selected
    QImage add, sub;
    QImage thumbs[kThumbPictures];

    // Check: every picture is there and readable (nothing decoded yet). Decode: all of them,
    // once. False, with `error` naming the file, when a picture cannot be had.
    bool Check(const QString& skinDir, QString& error);
    bool Decode(QString& error);
    bool decoded() const { return m_decoded; }

private:
    void ForEach(const std::function<void(const char* name, QImage& into)>& visit);

    QString m_dir;
    bool m_decoded = false;
};

}  // namespace tarnel
