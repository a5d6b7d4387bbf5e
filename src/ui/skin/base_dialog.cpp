#include "ui/skin/base_dialog.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>

#include "ui/skin/picture_header.h"

namespace tarnel {

SkinStatus LoadPicture(const QString& path, QImage& destination) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("Cannot open the skin picture \"%1\": %2").arg(path, file.errorString())};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {false, QStringLiteral("Cannot read the skin picture \"%1\": %2").arg(path, file.errorString())};
    // A format known from the first bytes is named to Qt's reader and nothing else is tried: it
    // then makes that one handler instead of loading every image plugin to ask each whether it
    // knows the format or the data.
    QImage picture;
    if (const QByteArray format = PictureFormatName(bytes.constData(), bytes.size()); !format.isEmpty()) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        reader.setAutoDetectImageFormat(false);
        picture = reader.read();
    } else if (!bytes.isEmpty()) {
        picture.loadFromData(bytes);
    }
    if (picture.isNull())
        return {false, QStringLiteral("Cannot decode the skin picture \"%1\"").arg(path)};
    destination = std::move(picture);
    return {};
}

SkinStatus CheckPicture(const QString& path, QSize* size) {
    const QFileInfo info(path);
    if (!info.exists()) return {false, QStringLiteral("Cannot open the skin picture \"%1\": no such file").arg(path)};
    // The skins' own formats are read here; Qt's reader (which loads its image plugins) judges
    // any other file, and gives the error of one that cannot be read.
    if (const std::optional<PictureHeader> header = ReadPictureHeader(path)) {
        if (size) *size = header->size;
        return {};
    }
    QImageReader reader(path);
    if (!reader.canRead()) {
        if (!info.isReadable() || reader.error() == QImageReader::DeviceError)
            return {false, QStringLiteral("Cannot open the skin picture \"%1\": %2").arg(path, reader.errorString())};
        return {false, QStringLiteral("Cannot decode the skin picture \"%1\"").arg(path)};
    }
    const QSize found = reader.size();
    if (!found.isValid() || found.isEmpty())
        return {false, QStringLiteral("Cannot decode the skin picture \"%1\"").arg(path)};
    if (size) *size = found;
    return {};
}

std::optional<QRegion> ShapeFromMask(const QImage& mask, std::uint32_t transparent, int tolerance) {
    if (mask.isNull()) return std::nullopt;
    const QImage pixels = mask.convertToFormat(QImage::Format_RGB32);
    const int tol = std::max(tolerance, 0);
    const int lo[3] = {int(transparent & 0xFF), int((transparent >> 8) & 0xFF), int((transparent >> 16) & 0xFF)};
    const int hi[3] = {std::min(lo[0] + tol, 255), std::min(lo[1] + tol, 255), std::min(lo[2] + tol, 255)};
    const QRgb exact = qRgb(lo[0], lo[1], lo[2]) & 0xFFFFFF;
    auto isTransparent = [&](QRgb p) {
        if (tol == 0) return (p & 0xFFFFFF) == exact;  // the usual mask: one colour exactly
        const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
        for (int i = 0; i < 3; ++i)
            if (c[i] < lo[i] || c[i] > hi[i]) return false;
        return true;
    };

    // Rows are walked top-down and runs left to right, which is the banded order setRects wants.
    // Rows whose runs equal the row above's extend its band downwards, so a mask whose rows
    // mostly repeat gives few rectangles; they are gathered 2000 at a time so a large mask never
    // builds one huge array.
    constexpr std::size_t kBatch = 2000;
    std::vector<QRect> runs;
    runs.reserve(kBatch);
    QRegion shape;
    bool any = false;
    auto flush = [&] {
        if (runs.empty()) return;
        QRegion batch;
        batch.setRects(runs.data(), static_cast<int>(runs.size()));
        shape = shape.united(batch);
        runs.clear();
    };
    std::vector<std::pair<int, int>> band, row;  // runs as [first, last) columns
    int bandTop = 0;
    auto closeBand = [&](int bottom) {
        for (const auto& [x1, x2] : band) {
            runs.emplace_back(x1, bandTop, x2 - x1, bottom - bandTop);
            any = true;
            if (runs.size() == kBatch) flush();
        }
    };
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        row.clear();
        int x = 0;
        while (x < pixels.width()) {
            while (x < pixels.width() && isTransparent(line[x])) ++x;
            const int x1 = x;
            while (x < pixels.width() && !isTransparent(line[x])) ++x;
            if (x > x1) row.emplace_back(x1, x);
        }
        if (y > 0 && row == band) continue;
        closeBand(y);
        band.swap(row);
        bandTop = y;
    }
    closeBand(pixels.height());
    flush();
    if (!any) return std::nullopt;
    return shape;
}

CBaseDialog::CBaseDialog(QWidget* parent, QString skinIni, QString skinDir, SkinIniReader reader)
    : QDialog(parent), m_skinIni(std::move(skinIni)), m_skinDir(std::move(skinDir)), m_reader(std::move(reader)) {
    if (!m_reader) m_reader = SkinIniFile(m_skinIni.toStdString());
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The background picture covers the whole window; nothing is erased before it is painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CBaseDialog::~CBaseDialog() = default;

int CBaseDialog::exec() {
    if (!prepare()) return kSkinFailed;
    // Shown at once: the pictures are decoded now, so a broken one is still exec()'s failure.
    if (const SkinStatus status = LoadPictures(); !status.ok) {
        m_error = status.error;
        m_prepared = false;
        return kSkinFailed;
    }
    return QDialog::exec();
}

void CBaseDialog::done(int result) {
    releasePictures();
    m_prepared = false;
    QDialog::done(result);
}

bool CBaseDialog::prepare() {
    if (m_prepared) return true;
    m_error.clear();
    m_prepared = OnInitDialog();
    if (!m_prepared && m_error.isEmpty()) m_error = QStringLiteral("The dialog could not be initialised");
    return m_prepared;
}

bool CBaseDialog::OnInitDialog() {
    const SkinStatus status = SkinInit();
    if (!status.ok) m_error = status.error;
    return status.ok;
}

QString CBaseDialog::pathInSkinDir(const QString& name) const {
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir(m_skinDir).filePath(relative);
}

SkinStatus CBaseDialog::SkinInit() {
    m_skinning = true;
    const QString mainName = QString::fromStdString(m_reader("SCREEN", "Main"));
    QString maskName = QString::fromStdString(m_reader("SCREEN", "Mask"));
    if (maskName.isEmpty()) maskName = mainName;

    SkinStatus status;
    QSize size;
    const QString backgroundPath = pathInSkinDir(mainName), maskPath = pathInSkinDir(maskName);
    if (mainName.isEmpty())
        status = {false, QStringLiteral("The skin file \"%1\" names no background picture (SCREEN, Main)").arg(m_skinIni)};
    if (status.ok) status = CheckPicture(backgroundPath, &size);
    if (status.ok && maskPath != backgroundPath) status = CheckPicture(maskPath);
    if (!status.ok) {
        m_skinning = false;
        return status;
    }
    // This showing decodes its pictures anew, as the files are now.
    releasePictures();
    m_backgroundPath = backgroundPath;
    m_maskPath = maskPath;
    setFixedSize(size);
    update();
    m_skinning = false;
    return status;
}

SkinStatus CBaseDialog::LoadPictures() {
    if (picturesLoaded()) return {};
    if (m_backgroundPath.isEmpty())
        return {false, QStringLiteral("The skin file \"%1\" was not read before its pictures").arg(m_skinIni)};
    m_skinning = true;
    QImage background;
    std::optional<QRegion> shape;
    SkinStatus status = LoadPicture(m_backgroundPath, background);
    if (status.ok && m_maskPath == m_backgroundPath) {
        shape = ShapeFromMask(background, 0xFFFFFF, 0);
    } else if (status.ok) {
        // The mask is needed for its shape only: it goes as soon as the shape is taken.
        QImage mask;
        status = LoadPicture(m_maskPath, mask);
        if (status.ok) shape = ShapeFromMask(mask, 0xFFFFFF, 0);
    }
    if (status.ok) status = LoadOwnPictures();
    if (!status.ok) {
        m_skinning = false;
        return status;
    }
    m_background = std::move(background);
    // The header's size is what the window was given; a decoder that turns the picture
    // (orientation data) may give another, and the window follows the picture.
    if (size() != m_background.size()) setFixedSize(m_background.size());
    if (shape)
        setMask(*shape);
    else
        clearMask();
    m_skinning = false;
    return status;
}

void CBaseDialog::releasePictures() {
    m_background = QImage();
    m_loadFailed = false;
}

bool CBaseDialog::loadPicturesOrClose() {
    if (picturesLoaded()) return true;
    if (!m_prepared || m_loadFailed) return false;
    const SkinStatus status = LoadPictures();
    if (status.ok) return true;
    m_loadFailed = true;
    m_error = status.error;
    emit skinFailed(m_error);
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    return false;
}

void CBaseDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_prepared && !prepare()) {
        emit skinFailed(m_error);
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    // Before the window is mapped: it appears with its shape.
    loadPicturesOrClose();
}

void CBaseDialog::paintEvent(QPaintEvent*) {
    // A window drawn before it was ever shown (a grab) decodes its pictures here; what lies
    // outside its new shape is not the window's to paint in this pass.
    const bool first = !picturesLoaded();
    if (!loadPicturesOrClose()) return;
    QPainter painter(this);
    if (first && !mask().isEmpty()) painter.setClipRegion(mask());
    painter.drawImage(QPoint(0, 0), m_background);
}

void CBaseDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Grabbing the background is grabbing the caption. Where the window system cannot
        // move the window itself, follow the pointer by hand.
        QWindow* window = windowHandle();
        if (!window || !window->startSystemMove())
            m_dragOffset = event->globalPosition().toPoint() - pos();
        update();
    }
    QDialog::mousePressEvent(event);
}

void CBaseDialog::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragOffset && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - *m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void CBaseDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_dragOffset.reset();
    QDialog::mouseReleaseEvent(event);
}

}  // namespace tarnel
