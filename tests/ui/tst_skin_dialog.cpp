// The frameless skinned dialog: loading its pictures (checked at initialisation, decoded at the
// first showing or drawing), its shape from the mask, painting, dragging, and what happens when
// a picture is missing or broken.
#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <map>
#include <memory>

#include "ui/skin/base_dialog.h"
#include "ui/skin/picture_header.h"

using namespace tarnel;

namespace {

// Pixel-by-pixel membership, since equal regions may be built from different rectangles.
bool sameShape(const QRegion& region, const QImage& expectedInside) {
    // Passes only when every pixel of `expectedInside` agrees with the region: black pixels must
    // lie in the region and all others outside it. It returns false at the first mismatch and
    // never looks at points beyond the image's width and height.
    for (int y = 0; y < expectedInside.height(); ++y)
        for (int x = 0; x < expectedInside.width(); ++x)
            if (region.contains(QPoint(x, y)) != (expectedInside.pixel(x, y) == qRgb(0, 0, 0))) return false;
    return true;
}

// An RGB32 image of one colour. Every mask, background and encoded fixture below starts from one
// of these.
QImage solid(int w, int h, QRgb colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// A skin read from memory, so each test states the SCREEN keys it means.
SkinIniReader iniOf(std::map<std::string, std::string> values) {
    // The map is moved into the lambda, so the reader owns its values. A lookup joins section and
    // key with a slash, so ("SCREEN", "Main") finds "SCREEN/Main". Any key that is absent reads as
    // an empty string.
    return [values = std::move(values)](std::string_view section, std::string_view key) {
        auto it = values.find(std::string(section) + "/" + std::string(key));
        return it == values.end() ? std::string() : it->second;
    };
}

// The smallest GIF: one white pixel (Qt reads GIF but cannot write it).
const QByteArray kOnePixelGif = QByteArray::fromHex(
    "47494638396101000100800000ffffff0000002c00000000010001000002024401003b");


// Encodes in memory, so rows can patch exact byte offsets. The progressive flag matters only to
// writers that support it, such as JPEG. qFatal stops the whole run, because every row built from
// these bytes would be meaningless without them.
QByteArray encoded(const QImage& img, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(img)) qFatal("cannot encode a %s fixture", format);
    return bytes;
}

// JPEG segments: a marker with its body; where a marker's segment starts (-1: none before the
// first scan).
QByteArray jpegSegment(int marker, const QByteArray& body) {
    // The big-endian length counts its own two bytes plus the body, but not the two marker bytes.
    // A 10-byte body gives FF, marker, 00 0C, then the body.
    QByteArray s("\xFF");
    s += char(marker);
    s += char((body.size() + 2) >> 8);
    s += char((body.size() + 2) & 0xFF);
    return s + body;
}
// Walks segments from offset 2, past the start marker. Each `at` is taken to point at an FF, with
// the marker in the next byte. The walk stops with -1 at the start-of-scan marker 0xDA, since what
// follows it is not laid out as segments.
int jpegSegmentAt(const QByteArray& jpeg, int marker) {
    for (int at = 2; at + 4 <= jpeg.size();) {
        const int m = uchar(jpeg[at + 1]);
        if (m == marker) return at;
        if (m == 0xDA) return -1;
        // Skips the marker and the length field's value. A segment at 20 with length 0x0011 puts
        // the next one at 39.
        at += 2 + (uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]));
    }
    return -1;
}
// Overwrites `with.size()` bytes in place, so the file keeps its length. The caller's array is
// copied, so `jpeg` and `bmp` stay intact for later rows.
QByteArray patched(QByteArray bytes, int at, QByteArray with) {
    bytes.replace(at, with.size(), with);
    return bytes;
}

// PNG chunks carry a CRC-32 of their name and data; a patched chunk gets its CRC again.
quint32 crc32(const QByteArray& data) {
    // The reflected CRC-32 that PNG chunks use: initial value all ones, polynomial 0xEDB88320
    // applied bit by bit, and a final inversion.
    quint32 c = 0xFFFFFFFFu;
    for (char ch : data) {
        c ^= uchar(ch);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}
// Assumes IHDR is the first chunk: an 8-byte signature, length at 8, name at 12, 13 data bytes at
// 16 and the CRC at 29. The CRC covers the name and the data, which is `mid(12, 17)`. Data offset
// 8 is the bit depth, 9 the colour type and 11 the filter method.
QByteArray pngWithByte(QByteArray png, int offsetInIhdr, char value) {
    png[16 + offsetInIhdr] = value;  // IHDR's data starts after the signature, length and name
    const quint32 crc = crc32(png.mid(12, 17));
    // Shifts by 24, 16, 8 and 0, which stores the CRC big-endian as PNG requires.
    for (int i = 0; i < 4; ++i) png[29 + i] = char(crc >> (24 - 8 * i));
    return png;
}
// Each chunk takes 12 bytes plus its data: length, name, data and CRC. The first chunk with a
// matching name is cut out whole, so a chunk at 33 with length 6 removes bytes 33 to 50. If no
// chunk matches, the bytes come back unchanged.
QByteArray pngWithoutChunk(const QByteArray& png, const char* name) {
    for (int at = 8; at + 8 <= png.size();) {
        // The chunk length is a big-endian 32-bit value.
        const int length = int(quint32(uchar(png[at])) << 24 | uchar(png[at + 1]) << 16 | uchar(png[at + 2]) << 8 | uchar(png[at + 3]));
        if (png.mid(at + 4, 4) == name) return png.left(at) + png.mid(at + 12 + length);
        at += 12 + length;
    }
    return png;
}

// BMP information headers other than Qt's own (which writes the 40-byte one).
QByteArray bmpWithInfoHeader(int headerSize, qint32 width, qint32 height, quint16 bits, quint32 compression) {
    QByteArray info(headerSize, '\0');
    auto put = [&](int at, quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i) info[at + i] = char(v >> (8 * i));
    };
    put(0, quint32(headerSize), 4);
    if (headerSize == 12) {
        put(4, quint16(width), 2);
        put(6, quint16(height), 2);
        put(8, 1, 2);
        put(10, bits, 2);
    } else {
        put(4, quint32(width), 4);
        put(8, quint32(height), 4);
        put(12, 1, 2);
        put(14, bits, 2);
        put(16, compression, 4);
    }
    // Rows are padded to 4 bytes. Width 9 at 24 bits is 216 bits, (216+31)/32 = 7 words, so 28
    // bytes per row and 140 bytes for 5 rows. qAbs lets a negative, top-down height size the data.
    const int rowBytes = ((qAbs(width) * bits + 31) / 32) * 4;
    const QByteArray pixels(rowBytes * qAbs(height), '\x40');
    QByteArray file("BM");
    // The 14 bytes of file header are "BM" followed by three 4-byte fields: total size, a zero
    // reserved field and the pixel offset. A 40-byte header with 140 pixel bytes gives offset 54
    // and total 194.
    const quint32 total = quint32(14 + headerSize + pixels.size()), offset = quint32(14 + headerSize);
    for (quint32 v : {total, 0u, offset}) file += QByteArray(reinterpret_cast<const char*>(&v), 4);
    return file + info + pixels;
}

}  // namespace

// Each private slot is a test, and each `_data` slot feeds rows to the slot of the same name.
// `dir` holds every fixture file and lives as long as the test object.
class SkinDialogTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // The format is chosen from the file name's suffix. Saving to an existing name overwrites it,
    // which the reload test relies on.
    QString put(const QString& name, const QImage& img) {
        const QString path = dir.filePath(name);
        if (!img.save(path)) qFatal("cannot write fixture %s", qPrintable(path));
        return path;
    }

private slots:
    // Pure white is the transparent key here. The expected images are black exactly where the
    // region must contain a pixel.
    void maskShape_data() {
        QTest::addColumn<QImage>("mask");
        QTest::addColumn<QImage>("inside");  // black where the window must be
        QTest::addColumn<bool>("shaped");

        // Left four columns white, right four black: black means opaque in the mask and inside in
        // the expected image, so one image serves as both.
        QImage halfWhite = solid(8, 4, qRgb(0, 0, 0));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) halfWhite.setPixel(x, y, qRgb(255, 255, 255));
        QTest::newRow("left half white keeps the right half") << halfWhite << halfWhite << true;

        // One component at a time drops to 254. With tolerance 0 that pixel must count as opaque
        // while its white neighbours stay outside.
        for (int c = 0; c < 3; ++c) {
            QImage offByOne = solid(3, 1, qRgb(255, 255, 255));
            offByOne.setPixel(1, 0, qRgb(c == 0 ? 254 : 255, c == 1 ? 254 : 255, c == 2 ? 254 : 255));
            QImage inside = solid(3, 1, qRgb(255, 255, 255));
            inside.setPixel(1, 0, qRgb(0, 0, 0));
            QTest::newRow(qPrintable(QString("one off white in component %1 is inside").arg(c)))
                << offByOne << inside << true;
        }

        // Several runs on one row, a fully transparent row between shaped rows.
        QImage runs = solid(7, 3, qRgb(255, 255, 255));
        // Row 0 gives three runs ([0], [2..3], [6]), row 1 stays all white, and row 2 is opaque
        // across its full width.
        for (int x : {0, 2, 3, 6}) runs.setPixel(x, 0, qRgb(10, 200, 30));
        for (int x = 0; x < 7; ++x) runs.setPixel(x, 2, qRgb(0, 0, 255));
        QImage runsInside = solid(7, 3, qRgb(255, 255, 255));
        for (int x : {0, 2, 3, 6}) runsInside.setPixel(x, 0, qRgb(0, 0, 0));
        for (int x = 0; x < 7; ++x) runsInside.setPixel(x, 2, qRgb(0, 0, 0));
        QTest::newRow("runs and a hole row") << runs << runsInside << true;

        // Rounded corners: repeated rows share one band, the rows that differ start new ones.
        QImage rounded = solid(6, 6, qRgb(40, 40, 40));
        for (int y : {0, 5})
            for (int x : {0, 5}) rounded.setPixel(x, y, qRgb(255, 255, 255));
        for (int x = 0; x < 6; ++x) rounded.setPixel(x, 3, qRgb(255, 255, 255));
        QImage roundedInside = solid(6, 6, qRgb(0, 0, 0));
        // The expected image is derived from the mask: white pixels stay outside and every other
        // colour becomes inside.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                if (rounded.pixel(x, y) == qRgb(255, 255, 255)) roundedInside.setPixel(x, y, qRgb(255, 255, 255));
        QTest::newRow("repeated rows and a hole row between") << rounded << roundedInside << true;

        // With nothing opaque, ShapeFromMask must return no region at all. The null expected image
        // is never read.
        QTest::newRow("all white gives no shape") << solid(4, 4, qRgb(255, 255, 255)) << QImage() << false;
    }

    void maskShape() {
        QFETCH(QImage, mask);
        QFETCH(QImage, inside);
        QFETCH(bool, shaped);
        // The key is 0xFFFFFF with tolerance 0. When no region is returned, the row's `shaped`
        // must be false.
        const auto region = ShapeFromMask(mask, 0xFFFFFF, 0);
        QCOMPARE(region.has_value(), shaped);
        if (shaped) QVERIFY(sameShape(*region, inside));
    }

    void maskToleranceWidensTransparency() {
        QImage mask = solid(2, 1, qRgb(250, 252, 255));
        mask.setPixel(1, 0, qRgb(249, 255, 255));
        // 0xFFFFFF & 0xFAFAFA is 0xFAFAFA, a key of 250 in each component. Pixel (0,0) at 250,
        // 252, 255 falls in range and is transparent; pixel (1,0) has red 249 and stays inside.
        const auto region = ShapeFromMask(mask, 0xFFFFFF & 0xFAFAFA, 5);  // 250..255 per component
        QVERIFY(region);
        QVERIFY(!region->contains(QPoint(0, 0)));
        QVERIFY(region->contains(QPoint(1, 0)));
    }

    // A 200 by 100 checkerboard of single pixels gives 100 runs per row, 10,000 in all. The mask
    // doubles as the expected image.
    void largeMaskIsGatheredInBatches() {
        // A checkerboard row pattern gives far more than one batch of runs.
        QImage mask = solid(200, 100, qRgb(255, 255, 255));
        for (int y = 0; y < 100; ++y)
            for (int x = y % 2; x < 200; x += 2) mask.setPixel(x, y, qRgb(0, 0, 0));
        const auto region = ShapeFromMask(mask, 0xFFFFFF, 0);
        QVERIFY(region);
        QVERIFY(sameShape(*region, mask));
    }

    // GIF bytes are written raw, since Qt cannot write GIF. The PNG stored under a .jpg name must
    // still load with its own size, so the format has to come from the content, not from the
    // suffix.
    void loadPicture_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::newRow("bmp") << put("p.bmp", solid(5, 3, qRgb(1, 2, 3))) << QSize(5, 3);
        QTest::newRow("jpeg") << put("p.jpg", solid(6, 4, qRgb(1, 2, 3))) << QSize(6, 4);
        QFile gif(dir.filePath("p.gif"));
        QVERIFY(gif.open(QIODevice::WriteOnly) && gif.write(kOnePixelGif) == kOnePixelGif.size());
        gif.close();
        QTest::newRow("gif") << gif.fileName() << QSize(1, 1);
        QTest::newRow("png") << put("p.png", solid(3, 7, qRgb(1, 2, 3))) << QSize(3, 7);
        QFile misnamed(dir.filePath("png.jpg"));
        QVERIFY(misnamed.open(QIODevice::WriteOnly) && misnamed.write(encoded(solid(4, 2, qRgb(1, 2, 3)), "PNG")) > 0);
        misnamed.close();
        QTest::newRow("png named .jpg") << misnamed.fileName() << QSize(4, 2);
    }

    void loadPicture() {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QImage img;
        // On failure, the status's error text is shown with the failed check.
        const SkinStatus status = LoadPicture(file, img);
        QVERIFY2(status.ok, qPrintable(status.error));
        QCOMPARE(img.size(), size);
    }

    // The header check at start reads the skins' formats itself, without Qt's image plugins. For
    // each file it must come to Qt's reader's verdict (readable, with a non-empty size) and size;
    // it answers by itself for the files the skins use, and leaves the rest to Qt.
    void headerCheckAgreesWithQtReader_data() {
        // `answeredWithoutQt` says whether ReadPictureHeader itself gives an answer for the bytes.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("answeredWithoutQt");

        // 37 by 21 is not square, so a width and height read the wrong way round would fail the
        // size comparison.
        QImage colour = solid(37, 21, qRgb(200, 40, 10));
        const QByteArray jpeg = encoded(colour, "JPEG");
        // All three segments must come before the first scan, or jpegSegmentAt returns -1 and the
        // derived rows would patch the wrong bytes.
        const int sof = jpegSegmentAt(jpeg, 0xC0), dqt = jpegSegmentAt(jpeg, 0xDB), dht = jpegSegmentAt(jpeg, 0xC4);
        QVERIFY(sof > 0 && dqt > 0 && dht > 0);
        // The inserted segments go right after the 2-byte start marker, ahead of everything else.
        const QByteArray exif = jpegSegment(0xE1, QByteArray("Exif\0\0", 6) + QByteArray(3000, 'x'));
        QTest::newRow("jpeg") << jpeg << true;
        QTest::newRow("jpeg progressive") << encoded(colour, "JPEG", true) << true;
        QTest::newRow("jpeg grey") << encoded(colour.convertToFormat(QImage::Format_Grayscale8), "JPEG") << true;
        QTest::newRow("jpeg with exif and a comment first")
            << jpeg.left(2) + exif + jpegSegment(0xFE, "made here") + jpeg.mid(2) << true;
        // 40 << 10 is 40960 bytes, so the segment's length field of 40962 still fits in 16 bits.
        QTest::newRow("jpeg with 40 KiB of application data first")
            << jpeg.left(2) + jpegSegment(0xE2, QByteArray(40 << 10, 'i')) + jpeg.mid(2) << true;
        QTest::newRow("jpeg with fill bytes") << jpeg.left(sof) + "\xFF\xFF" + jpeg.mid(sof) << true;
        // A three-component baseline frame segment takes 19 bytes: marker 2, length 2, precision
        // 1, height 2, width 2, count 1 and 3 per component. The cut keeps the frame and nothing
        // after it.
        QTest::newRow("jpeg cut after its frame") << jpeg.left(sof + 19) << false;
        QTest::newRow("jpeg cut inside a segment") << jpeg.left(dqt + 20) << false;
        QTest::newRow("jpeg only its start") << jpeg.left(2) << false;
        // Within the frame, precision is at sof+4, height at sof+5, width at sof+7, and the first
        // component's sampling byte at sof+11. The value 0x01 there means horizontal factor 0.
        QTest::newRow("jpeg width 0") << patched(jpeg, sof + 7, QByteArray(2, '\0')) << false;
        QTest::newRow("jpeg height 0") << patched(jpeg, sof + 5, QByteArray(2, '\0')) << false;
        QTest::newRow("jpeg 12-bit samples") << patched(jpeg, sof + 4, "\x0C") << false;
        // Rewriting the marker byte at sof+1 turns the frame into another frame type.
        QTest::newRow("jpeg lossless frame") << patched(jpeg, sof + 1, "\xC3") << false;
        QTest::newRow("jpeg hierarchical frame") << patched(jpeg, sof + 1, "\xC5") << false;
        QTest::newRow("jpeg sampling factor 0") << patched(jpeg, sof + 11, "\x01") << false;
        QTest::newRow("jpeg end before its frame") << jpeg.left(sof) + "\xFF\xD9" << false;
        // Drops the whole frame segment, 2 bytes plus its length, so the scan arrives with no
        // frame before it.
        QTest::newRow("jpeg scan without frame")
            << jpeg.left(sof) + jpeg.mid(sof + 2 + (uchar(jpeg[sof + 2]) << 8 | uchar(jpeg[sof + 3]))) << false;
        QTest::newRow("jpeg two frames") << jpeg.left(sof) + jpeg.mid(sof, 19) + jpeg.mid(sof) << false;
        // dqt+4 is the first table's precision and index byte. dht+5 starts the 16 code-length
        // counts, and two 255s already total 510.
        QTest::newRow("jpeg quantisation table 5") << patched(jpeg, dqt + 4, "\x05") << false;
        QTest::newRow("jpeg huffman counts past 256") << patched(jpeg, dht + 5, "\xFF\xFF") << false;
        QTest::newRow("jpeg bytes between segments") << jpeg.left(sof) + "ab" + jpeg.mid(sof) << false;

        const QByteArray bmp = encoded(colour, "BMP");
        QTest::newRow("bmp 24-bit") << bmp << true;
        QTest::newRow("bmp 8-bit") << encoded(colour.convertToFormat(QImage::Format_Indexed8), "BMP") << true;
        QTest::newRow("bmp 1-bit") << encoded(colour.convertToFormat(QImage::Format_Mono), "BMP") << true;
        QTest::newRow("bmp 32-bit") << encoded(colour.convertToFormat(QImage::Format_ARGB32), "BMP") << true;
        QTest::newRow("bmp core header") << bmpWithInfoHeader(12, 9, 5, 24, 0) << true;
        QTest::newRow("bmp v4 header") << bmpWithInfoHeader(108, 9, 5, 24, 0) << true;
        QTest::newRow("bmp v5 header") << bmpWithInfoHeader(124, 9, 5, 24, 0) << true;
        QTest::newRow("bmp rle8") << bmpWithInfoHeader(40, 9, 5, 8, 1) << true;
        // Only the header check's answer is fixed for this row; the verdict must still equal Qt's,
        // whatever that is.
        QTest::newRow("bmp top-down") << bmpWithInfoHeader(40, 9, -5, 24, 0) << false;
        QTest::newRow("bmp OS2 header") << bmpWithInfoHeader(64, 9, 5, 24, 0) << false;
        QTest::newRow("bmp width 0") << bmpWithInfoHeader(40, 0, 5, 24, 0) << false;
        QTest::newRow("bmp height 0") << bmpWithInfoHeader(40, 9, 0, 24, 0) << false;
        QTest::newRow("bmp 7 bits") << bmpWithInfoHeader(40, 9, 5, 7, 0) << false;
        QTest::newRow("bmp rle8 at 24 bits") << bmpWithInfoHeader(40, 9, 5, 24, 1) << false;
        // Planes sit at offset 26: the 14-byte file header plus 12 bytes into the info header.
        QTest::newRow("bmp two planes") << patched(bmp, 26, "\x02") << false;
        // The full 1-bit file is about 50 MB (2500 bytes per row for 20000 rows), but only its
        // first 100 bytes, header intact, are kept.
        QTest::newRow("bmp past 16384 squared") << bmpWithInfoHeader(40, 20000, 20000, 1, 0).left(100) << false;
        QTest::newRow("bmp cut in its header") << bmp.left(30) << false;

        const QByteArray png = encoded(colour, "PNG");
        QTest::newRow("png") << png << true;
        QTest::newRow("png with alpha") << encoded(colour.convertToFormat(QImage::Format_ARGB32), "PNG") << true;
        QTest::newRow("png palette") << encoded(colour.convertToFormat(QImage::Format_Indexed8), "PNG") << true;
        QTest::newRow("png grey") << encoded(colour.convertToFormat(QImage::Format_Grayscale8), "PNG") << true;
        // Zeroes the IHDR CRC at 29 without recomputing it.
        QTest::newRow("png checksum wrong") << patched(png, 29, QByteArray(4, '\0')) << false;
        // Zeroes all four width bytes, with the CRC recomputed after each one.
        QTest::newRow("png width 0") << pngWithByte(pngWithByte(pngWithByte(pngWithByte(png, 0, 0), 1, 0), 2, 0), 3, 0) << false;
        QTest::newRow("png colour at 4 bits") << pngWithByte(png, 8, 4) << false;
        QTest::newRow("png colour type 5") << pngWithByte(png, 9, 5) << false;
        QTest::newRow("png filter method 1") << pngWithByte(png, 11, 1) << false;
        // 33 bytes are the signature plus the 25-byte IHDR chunk, so nothing follows the header.
        QTest::newRow("png cut after its header") << png.left(33) << false;
        QTest::newRow("png palette missing")
            << pngWithoutChunk(encoded(colour.convertToFormat(QImage::Format_Indexed8), "PNG"), "PLTE") << false;

        QTest::newRow("gif") << kOnePixelGif << false;
        QTest::newRow("junk") << QByteArray("not a picture at all") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void headerCheckAgreesWithQtReader() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, answeredWithoutQt);
        // Each row gets its own file, named after the row's tag with spaces replaced.
        const QString path = dir.filePath(QStringLiteral("header-%1.pic").arg(QTest::currentDataTag()).replace(' ', '_'));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();

        QImageReader qt(path);
        // Qt's verdict is readable, with a valid, non-empty size. CheckPicture must reach the same
        // verdict, and on failure its error must name the path.
        const QSize qtSize = qt.canRead() ? qt.size() : QSize();
        const bool qtReads = qtSize.isValid() && !qtSize.isEmpty();
        QSize size;
        const SkinStatus status = CheckPicture(path, &size);
        QCOMPARE(status.ok, qtReads);
        if (qtReads) QCOMPARE(size, qtSize);
        else QVERIFY2(status.error.contains(path), qPrintable(status.error));
        QCOMPARE(ReadPictureHeader(path).has_value(), answeredWithoutQt);
    }

    void skinInitShapesAndPaints() {
        // The mask's left 20 columns are white, so only the right half, QRect(20, 0, 20, 30),
        // should remain.
        QImage bg = solid(40, 30, qRgb(200, 10, 10));
        put("bg.bmp", bg);
        QImage mask = solid(40, 30, qRgb(0, 0, 0));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 20; ++x) mask.setPixel(x, y, qRgb(255, 255, 255));
        put("mask.bmp", mask);

        // Prepared, the window has its size from the headers and no picture yet; the first
        // drawing (here a grab of a window never shown) decodes both and takes the shape, and
        // the first showing of another dialog of the same skin gives the same.
        auto make = [&] {
            return std::make_unique<CBaseDialog>(nullptr, "Main.ini", dir.path(),
                                                 iniOf({{"SCREEN/Main", "bg.bmp"}, {"SCREEN/Mask", "mask.bmp"}}));
        };
        auto grabbed = make(), shown = make();
        grabbed->move(50, 60);
        // After prepare, the size comes from the headers and the position is kept, but no picture
        // is decoded and no mask is set yet.
        QVERIFY(grabbed->prepare() && shown->prepare());
        QCOMPARE(grabbed->size(), QSize(40, 30));
        QCOMPARE(grabbed->pos(), QPoint(50, 60));
        QVERIFY(grabbed->background().isNull() && grabbed->mask().isEmpty());

        // Grabbing a window never shown still paints it, which loads both pictures. The shot is
        // saved for inspection, and (30, 15) lies in the opaque half.
        const QImage shot = grabbed->grab().toImage();
        shot.save(TARNEL_SHOT_DIR "/skin_dialog.png");
        QCOMPARE(shot.pixel(30, 15), qRgb(200, 10, 10));
        QCOMPARE(grabbed->mask().boundingRect(), QRect(20, 0, 20, 30));

        shown->show();
        QCOMPARE(shown->mask(), grabbed->mask());
        const QImage shownShot = shown->grab().toImage();
        // Three points of the opaque half, including both of its corners, must look the same from
        // both dialogs.
        for (const QPoint p : {QPoint(20, 0), QPoint(30, 15), QPoint(39, 29)}) QCOMPARE(shownShot.pixel(p), shot.pixel(p));
        shown->reject();
    }

    void missingMaskKeyUsesBackground() {
        // The background's own white left column becomes a hole.
        QImage bg = solid(10, 10, qRgb(0, 128, 0));
        // Without a SCREEN/Mask key, the shape comes from the background, so its white column x =
        // 0 must fall outside.
        for (int y = 0; y < 10; ++y) bg.setPixel(0, y, qRgb(255, 255, 255));
        put("self.bmp", bg);
        CBaseDialog dlg(nullptr, "x.ini", dir.path(), iniOf({{"SCREEN/Main", "self.bmp"}}));
        dlg.show();
        QImage inside = solid(10, 10, qRgb(0, 0, 0));
        for (int y = 0; y < 10; ++y) inside.setPixel(0, y, qRgb(255, 255, 255));
        QVERIFY(sameShape(dlg.mask(), inside));
        dlg.reject();
    }

    void allWhiteMaskLeavesWindowRectangular() {
        put("w.bmp", solid(12, 12, qRgb(255, 255, 255)));
        put("b.bmp", solid(12, 12, qRgb(9, 9, 9)));
        CBaseDialog dlg(nullptr, "x.ini", dir.path(), iniOf({{"SCREEN/Main", "b.bmp"}, {"SCREEN/Mask", "w.bmp"}}));
        dlg.show();
        QVERIFY(!dlg.background().isNull());
        // An all-white mask still lets the background load but leaves no mask, so the window stays
        // rectangular.
        QVERIFY(dlg.mask().isEmpty());
        dlg.reject();
    }

    void readsTheSkinFile() {
        put("f.bmp", solid(7, 5, qRgb(9, 9, 9)));
        QFile ini(dir.filePath("Skin.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // No reader is passed, so the dialog reads this file itself. The 7 by 5 size proves that
        // [screen] and MAIN matched despite case, padding and quotes, and that [other] was
        // ignored.
        ini.write("[other]\nMain=nothing.bmp\n[screen]\n  MAIN = \"f.bmp\"  \n");
        ini.close();
        CBaseDialog dlg(nullptr, ini.fileName(), dir.path());
        QVERIFY2(dlg.prepare(), qPrintable(dlg.skinError()));
        QCOMPARE(dlg.size(), QSize(7, 5));
    }

    void unloadablePictureIsReported_data() {
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("named");      // what the error must name
        QTest::addColumn<bool>("headerFails");  // found by the header check at initialisation
        QFile junk(dir.filePath("junk.bmp"));
        QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("not a picture") > 0);
        junk.close();
        put("good.bmp", solid(4, 4, qRgb(0, 0, 0)));
        // A sound header (format and size) over pixel data cut short: only decoding finds it.
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && solid(64, 48, qRgb(10, 200, 30)).save(&buffer, "PNG"));
        QFile cut(dir.filePath("cut.png"));
        QVERIFY(cut.open(QIODevice::WriteOnly) && cut.write(png.left(png.size() / 2)) > 0);
        cut.close();
        QTest::newRow("missing background") << "absent.bmp" << "" << "absent.bmp" << true;
        QTest::newRow("undecodable background") << "junk.bmp" << "" << "junk.bmp" << true;
        QTest::newRow("missing mask") << "good.bmp" << "nomask.gif" << "nomask.gif" << true;
        QTest::newRow("junk mask") << "good.bmp" << "junk.bmp" << "junk.bmp" << true;
        // With no picture named at all, the error must name the skin file instead.
        QTest::newRow("no Main key") << "" << "" << "Main.ini" << true;
        QTest::newRow("background cut short") << "cut.png" << "" << "cut.png" << false;
        QTest::newRow("mask cut short") << "good.bmp" << "cut.png" << "cut.png" << false;
    }

    // exec() finds every fault before showing; show() finds a body fault at the first showing,
    // signals it by name and closes.
    void unloadablePictureIsReported() {
        QFETCH(QString, main);
        QFETCH(QString, mask);
        QFETCH(QString, named);
        QFETCH(bool, headerFails);
        std::map<std::string, std::string> keys;
        if (!main.isEmpty()) keys["SCREEN/Main"] = main.toStdString();
        if (!mask.isEmpty()) keys["SCREEN/Mask"] = mask.toStdString();
        CBaseDialog dlg(nullptr, "Main.ini", dir.path(), iniOf(keys));
        // exec() must give kSkinFailed and name the faulty file without ever becoming visible.
        QCOMPARE(dlg.exec(), CBaseDialog::kSkinFailed);
        QVERIFY2(dlg.skinError().contains(named), qPrintable(dlg.skinError()));
        QVERIFY(!dlg.isVisible());

        CBaseDialog shown(nullptr, "Main.ini", dir.path(), iniOf(keys));
        // prepare() fails only for the faults a header can show. Cut-short bodies surface only at
        // showing.
        QCOMPARE(shown.prepare(), !headerFails);
        QSignalSpy failed(&shown, &CBaseDialog::skinFailed);
        shown.show();
        QCOMPARE(failed.count(), 1);
        QVERIFY2(failed.at(0).at(0).toString().contains(named), qPrintable(failed.at(0).at(0).toString()));
        QVERIFY(shown.background().isNull());
        // Drawn again before it closes: the failure is not signalled twice.
        shown.repaint();
        QCOMPARE(failed.count(), 1);
        // The close comes after show() returns, so this waits for it instead of checking at once.
        QTRY_VERIFY(!shown.isVisible());
    }

    // No prepare() call is made here; show() alone must find the missing file, signal it once and
    // close.
    void showWithoutSkinClosesAndSignals() {
        CBaseDialog dlg(nullptr, "Main.ini", dir.path(), iniOf({{"SCREEN/Main", "absent.bmp"}}));
        QSignalSpy failed(&dlg, &CBaseDialog::skinFailed);
        dlg.show();
        QCOMPARE(failed.count(), 1);
        QTRY_VERIFY(!dlg.isVisible());
    }

    void picturesReleasedOnCloseAndReloadedOnNextShowing() {
        const QString path = put("again.bmp", solid(10, 10, qRgb(1, 1, 1)));
        CBaseDialog dlg(nullptr, "x.ini", dir.path(), iniOf({{"SCREEN/Main", "again.bmp"}}));
        // Each pass closes the dialog one of the two ways, and each close must release the decoded
        // background.
        for (int closeWith : {QDialog::Accepted, QDialog::Rejected}) {
            QVERIFY(dlg.prepare());
            dlg.show();
            QVERIFY(!dlg.background().isNull());
            dlg.done(closeWith);
            QVERIFY(dlg.background().isNull());
        }
        // The next showing reads the file as it is now.
        put("again.bmp", solid(16, 8, qRgb(1, 1, 1)));
        // No prepare() call is made this time: showing alone reads the rewritten file and takes
        // its new 16 by 8 size.
        dlg.show();
        QCOMPARE(dlg.size(), QSize(16, 8));
        dlg.reject();
    }

    void draggingTheBackgroundMovesTheWindow() {
        put("drag.bmp", solid(50, 50, qRgb(1, 1, 1)));
        CBaseDialog dlg(nullptr, "x.ini", dir.path(), iniOf({{"SCREEN/Main", "drag.bmp"}}));
        dlg.move(100, 100);
        dlg.show();
        const QPoint start = dlg.pos();
        auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
            // Every event carries LeftButton as its button; `buttons` gives the held state.
            QMouseEvent ev(type, QPointF(local), QPointF(dlg.mapToGlobal(local)), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(&dlg, &ev);
        };
        const QPoint grabAt(10, 10);
        const QPoint globalGrab = dlg.mapToGlobal(grabAt);
        send(QEvent::MouseButtonPress, grabAt, Qt::LeftButton);
        // The local position stays at the grab point while the global one moves by (25, -7), so
        // the window must move by exactly that offset.
        QMouseEvent move(QEvent::MouseMove, QPointF(grabAt), QPointF(globalGrab + QPoint(25, -7)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &move);
        QCOMPARE(dlg.pos(), start + QPoint(25, -7));
        send(QEvent::MouseButtonRelease, grabAt, Qt::NoButton);
        dlg.reject();
    }
};

// QTEST_MAIN supplies main() with a QApplication. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(SkinDialogTest)
#include "tst_skin_dialog.moc"
