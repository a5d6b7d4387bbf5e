// tarnel_icons: the program's icons from the generated skin, at the sizes a desktop's icon theme
// asks for. Usage: tarnel_icons PICTURE THEME-DIR CONTEXT NAME SIZE...
// writes THEME-DIR/<size>x<size>/CONTEXT/NAME.png for each size; a size larger than the picture
// is refused (an enlarged icon looks blurred next to the others).
#include <QDir>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::puts("usage: tarnel_icons PICTURE THEME-DIR CONTEXT NAME SIZE...\n"
                  "Writes THEME-DIR/<size>x<size>/CONTEXT/NAME.png, scaled down from PICTURE.");
        return 0;
    }
    if (argc < 6) {
        std::fprintf(stderr, "usage: tarnel_icons PICTURE THEME-DIR CONTEXT NAME SIZE... (see --help)\n");
        return 2;
    }
    QImage picture(QString::fromLocal8Bit(argv[1]));
    if (picture.isNull()) {
        std::fprintf(stderr, "tarnel_icons: cannot read the picture %s\n", argv[1]);
        return 1;
    }
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int i = 5; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0 || size > picture.width() || size > picture.height()) {
            std::fprintf(stderr, "tarnel_icons: size %s does not fit the %dx%d picture %s\n", argv[i],
                         picture.width(), picture.height(), argv[1]);
            return 1;
        }
        const QString folder = QStringLiteral("%1/%2x%2/%3").arg(QString::fromLocal8Bit(argv[2])).arg(size).arg(
            QString::fromLocal8Bit(argv[3]));
        const QString file = folder + QLatin1Char('/') + QString::fromLocal8Bit(argv[4]) + QStringLiteral(".png");
        const QImage icon = picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32);
        if (!QDir().mkpath(folder) || !icon.save(file, "PNG")) {
            std::fprintf(stderr, "tarnel_icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
