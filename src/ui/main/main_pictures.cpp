/*
 * Checks, and decodes on demand, the main window's skin pictures. Check verifies every file of a
 * folder and remembers the folder; Decode later loads the four state pictures from it, and Load
 * runs both in turn. Decode fails until a Check has succeeded.
 */
#include "ui/main/main_pictures.h"

#include <QDir>
#include <utility>

namespace tarnel {
namespace {

// The four state pictures first (normal, over, down, disabled), then the ones only checked.
constexpr const char* kFiles[] = {"main_normal.jpg", "main_over.jpg", "main_down.jpg", "main_disable.jpg",
                                  "Arrow.jpg",       "main_color0.jpg", "main_color1.jpg"};
constexpr int kStatePictures = 4;

}  // namespace

SkinStatus MainPictures::Check(const QString& skinDir) {
    *this = MainPictures();
    const QDir dir(skinDir);
    for (const char* name : kFiles)
        if (SkinStatus status = CheckPicture(dir.filePath(QString::fromLatin1(name))); !status.ok) return status;
    m_dir = skinDir;
    return {};
}

SkinStatus MainPictures::Decode() {
    // Only normal is tested, because all four pictures are assigned together below.
    if (decoded()) return {};
    if (m_dir.isEmpty()) return {false, QStringLiteral("The skin pictures of the main window were not checked")};
    QImage loaded[kStatePictures];
    const QDir dir(m_dir);
    // Each picture goes into a local first, so a failure partway leaves the members untouched.
    for (int i = 0; i < kStatePictures; ++i)
        if (SkinStatus status = LoadPicture(dir.filePath(QString::fromLatin1(kFiles[i])), loaded[i]); !status.ok)
            return status;
    normal = std::move(loaded[0]);
    over = std::move(loaded[1]);
    down = std::move(loaded[2]);
    disabled = std::move(loaded[3]);
    return {};
}

SkinStatus MainPictures::Load(const QString& skinDir) {
    SkinStatus status = Check(skinDir);
    return status.ok ? Decode() : status;
}

}  // namespace tarnel
