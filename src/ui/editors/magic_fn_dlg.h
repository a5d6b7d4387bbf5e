// The Magic-FN dialog (CTarnel_DlgUpdate): the keyboard's two Fn-layer layouts, FN1 and FN2,
// as two pictures; clicking one writes that choice for the profile being edited at once. OK
// and Cancel only close the dialog: a choice already written stays.
//
// UI thread only.
#pragma once
#include <QAbstractButton>
#include <QImage>

#include "ui/skin/base_dialog.h"

namespace tarnel {

struct WindowEnv;
class ColorStatic;
class CPngButton;

inline constexpr const char* kMagicWriteFailedKey = "MAGIC_WRITE_FAILED";

// A picture that is clicked like a button (and reached with Tab, chosen with Space): it shows
// the "chosen" picture while checked, else the "not chosen" one.
class SelectionPicture : public QAbstractButton {
    Q_OBJECT
public:
    explicit SelectionPicture(QWidget* parent = nullptr);
    void SetPictures(const QImage& notChosen, const QImage& chosen);
    // The picture shown now.
    const QImage& shownPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_notChosen;
    QImage m_chosen;
};

class CTarnel_DlgUpdate : public CBaseDialog {
    Q_OBJECT
public:
    enum ControlId { IdOk = 1, IdCancel = 2, IdFn1Pic = 1229, IdFn2Pic = 1230, IdFn1Text = 1231, IdFn2Text = 1232, IdTitle = 1233 };

    CTarnel_DlgUpdate(WindowEnv& env, QWidget* parent);
    ~CTarnel_DlgUpdate() override;

    // The captions and fonts in the language `languageIndex` (the 'LANG' notification).
    void SetLanguage(int languageIndex);

    // The choice the pictures show: 0 FN1, 1 FN2, -1 neither.
    int shownChoice() const;
    // What kept the last opening from showing (it names the file), empty after a good one.
    QString initError() const;
    QWidget* control(int id) const;

protected:
    bool OnInitDialog() override;

private:
    bool loadPictures();
    void placeControls();
    void showChoice(int choice);
    void choose(int choice);

    WindowEnv& m_env;
    SelectionPicture* m_fn1;
    SelectionPicture* m_fn2;
    ColorStatic* m_fn1Text;
    ColorStatic* m_fn2Text;
    ColorStatic* m_title;
    CPngButton* m_ok;
    CPngButton* m_cancel;

    // Loaded anew at each opening.
    QImage m_up, m_down;
    QImage m_faceNormal, m_faceOver, m_faceDown, m_faceDisabled;
    QString m_initError;
};

}  // namespace tarnel
