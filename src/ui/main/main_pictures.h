// The main window's skin pictures: the four state pictures of the whole window (every image
// button paints its face from them at its own offset), and the flip arrows and the two colour
// pictures of the lighting view, which no control draws yet.
//
// At start every file is only checked: it must be there, readable and a picture whose size its
// header gives. The four state pictures are decoded the first time the window is drawn, once,
// and shared by every button (QImage is shared, not copied); a program that stays in the tray
// never decodes them.
#pragma once
#include <QImage>
#include <QString>

#include "ui/skin/base_dialog.h"

namespace tarnel {

struct MainPictures {
    // Null until Decode().
    QImage normal, over, down, disabled;

    // Checks every picture of `skinDir` without decoding it; on failure the status names the
    // file that cannot be loaded. Forgets pictures decoded from an earlier folder.
    SkinStatus Check(const QString& skinDir);
    // Decodes the four state pictures of the checked folder unless they are decoded already;
    // on failure nothing is kept and the status names the file.
    SkinStatus Decode();
    bool decoded() const { return !normal.isNull(); }
    // Check() and Decode() in one.
    SkinStatus Load(const QString& skinDir);
    void Release() { *this = MainPictures(); }

private:
    QString m_dir;
};

}  // namespace tarnel
