// The borderless dialog every window of the program is built on: painted whole from its skin's
// background picture, shaped by the skin's mask picture and dragged by any point of its
// background.
//
// A concrete dialog passes its skin file and skin folder, overrides OnInitDialog (calling the
// base first) to place and skin its controls, and is shown with exec() or show(). Each showing
// reads the skin again. Initialisation only checks the two pictures (there, readable, a size in
// the header) and sizes the window; they are decoded, and the window shaped, when it is first
// shown or drawn, so a window that is prepared but stays hidden never holds them. The mask is
// dropped once the shape is taken; closing with accept() or reject() releases the background.
// A picture that cannot be loaded is a failure the caller must report: exec() then returns
// kSkinFailed and skinError() names the file; a showing started with show() emits skinFailed.
#pragma once
#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>

#include "ui/skin/skin_ini.h"

namespace tarnel {

struct SkinStatus {
    bool ok = true;
    QString error;  // for the user: what failed and which file
};

// Reads the whole file at `path` and decodes it (BMP, JPEG, GIF, ...) into `destination`.
SkinStatus LoadPicture(const QString& path, QImage& destination);

// Reads only the header of the picture at `path`: it must exist, be readable and give a
// non-empty size, which goes to `size` when asked for. No pixel is decoded.
SkinStatus CheckPicture(const QString& path, QSize* size = nullptr);

// The window shape of a mask: every pixel whose three colour components do not all lie within
// [component of `transparent`, that component + `tolerance`] belongs to the window; each row
// adds one one-pixel-high rectangle per run of such pixels. No such pixel at all gives nothing,
// and the window keeps its rectangular shape. `transparent` is red | green << 8 | blue << 16.
std::optional<QRegion> ShapeFromMask(const QImage& mask, std::uint32_t transparent, int tolerance);

class CBaseDialog : public QDialog {
    Q_OBJECT
public:
    // What exec() returns when the skin could not be loaded (never a dialog result).
    static constexpr int kSkinFailed = -1;

    // `skinIni`: the dialog's skin file; `skinDir`: the folder its picture names are relative to
    // (ends with a separator or not). `reader`: how the skin file is read; empty means the file
    // `skinIni` itself. Nothing is read yet.
    CBaseDialog(QWidget* parent, QString skinIni, QString skinDir, SkinIniReader reader = {});
    ~CBaseDialog() override;

    int exec() override;
    void done(int result) override;

    // Prepares the dialog for a showing (OnInitDialog) unless already done; false on failure,
    // with skinError() set. exec() and show() call it; callers of show() that need the result
    // call it first.
    bool prepare();
    const QString& skinError() const { return m_error; }

    // Null until the dialog is first shown or drawn (or after a failed decoding).
    const QImage& background() const { return m_background; }
    bool skinning() const { return m_skinning; }

    // Reads SCREEN/Main and SCREEN/Mask (default: the Main picture), checks both pictures'
    // headers and sizes the window to the background's. Decoding and shaping wait for
    // LoadPictures().
    SkinStatus SkinInit();
    // Decodes the background, takes the window's shape from the mask (the background itself
    // when both are one file, decoded once), drops the mask and decodes the dialog's own
    // pictures (LoadOwnPictures). Does nothing when already done
    // for this showing. Called on the first show or paint; exec() calls it before showing.
    SkinStatus LoadPictures();
    bool picturesLoaded() const { return !m_background.isNull(); }

signals:
    // A showing started with show() could not load its skin, or its pictures could not be
    // decoded when it was first shown or drawn; the dialog closes itself.
    void skinFailed(const QString& error);

protected:
    // Dialog initialisation of each showing; concrete dialogs call the base first and return
    // its result when it is false.
    virtual bool OnInitDialog();
    // A concrete dialog's own pictures, decoded with the background at the first showing or
    // drawing (so a dialog that is never shown never decodes them) and handed to its controls.
    // A failure is the showing's like the background's. The base has none.
    virtual SkinStatus LoadOwnPictures() { return {}; }

    const SkinIniReader& skinReader() const { return m_reader; }
    const QString& skinIni() const { return m_skinIni; }
    const QString& skinDir() const { return m_skinDir; }

    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void releasePictures();
    QString pathInSkinDir(const QString& name) const;
    // LoadPictures() from an event; a failure is signalled and the dialog closes. False then.
    bool loadPicturesOrClose();

    QString m_skinIni;
    QString m_skinDir;
    SkinIniReader m_reader;
    // Set by SkinInit(); empty until then.
    QString m_backgroundPath;
    QString m_maskPath;
    QImage m_background;
    QString m_error;
    // The pictures of this showing could not be decoded: not tried again until the next one.
    bool m_loadFailed = false;
    bool m_skinning = false;
    bool m_prepared = false;
    // Dragging by hand where the window system cannot move the window itself.
    std::optional<QPoint> m_dragOffset;
};

}  // namespace tarnel
