// The main window's skin pictures: the four state pictures of the whole window (every image
// button cuts its face out of them), the flip arrows and the two colour pictures of the lighting
// view. Each file is decoded once and shared by every control (QImage is shared, not copied).
#pragma once
#include <QImage>
#include <QString>

#include "ui/skin/base_dialog.h"

namespace tarnel {

struct MainPictures {
    QImage normal, over, down, disabled;
    QImage arrow;
    QImage color0, color1;

    // Loads every picture from `skinDir`; on failure nothing is kept and the status names the
    // file that could not be loaded.
    SkinStatus Load(const QString& skinDir);
    void Release() { *this = MainPictures(); }
};

}  // namespace tarnel
