#include "ui/main/main_pictures.h"

#include <QDir>
#include <utility>

namespace tarnel {

SkinStatus MainPictures::Load(const QString& skinDir) {
    MainPictures loaded;
    const std::pair<const char*, QImage*> files[] = {
        {"main_normal.jpg", &loaded.normal}, {"main_over.jpg", &loaded.over},
        {"main_down.jpg", &loaded.down},     {"main_disable.jpg", &loaded.disabled},
        {"Arrow.jpg", &loaded.arrow},        {"main_color0.jpg", &loaded.color0},
        {"main_color1.jpg", &loaded.color1},
    };
    const QDir dir(skinDir);
    for (const auto& [name, image] : files) {
        SkinStatus status = LoadPicture(dir.filePath(QString::fromLatin1(name)), *image);
        if (!status.ok) return status;
    }
    *this = std::move(loaded);
    return {};
}

}  // namespace tarnel
