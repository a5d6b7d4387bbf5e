#include "ui/skin/picture_header.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace tarnel {
namespace {

// Bounds-checked reads from the bytes of a file.
class Bytes {
public:
    Bytes(const char* data, qint64 length) : m_data(reinterpret_cast<const unsigned char*>(data)), m_length(length) {}
    bool has(qint64 at, qint64 count) const { return at >= 0 && count >= 0 && at <= m_length && count <= m_length - at; }
    unsigned u8(qint64 at) const { return m_data[at]; }
    unsigned be16(qint64 at) const { return unsigned(m_data[at]) << 8 | m_data[at + 1]; }
    unsigned le16(qint64 at) const { return unsigned(m_data[at + 1]) << 8 | m_data[at]; }
    std::uint32_t be32(qint64 at) const { return std::uint32_t(be16(at)) << 16 | be16(at + 2); }
    std::uint32_t le32(qint64 at) const { return std::uint32_t(le16(at + 2)) << 16 | le16(at); }
    const unsigned char* at(qint64 offset) const { return m_data + offset; }
    qint64 length() const { return m_length; }

private:
    const unsigned char* m_data;
    qint64 m_length;
};

// --- JPEG: the markers up to the first scan, as the JPEG library reads them for a header ---

constexpr unsigned kMaxJpegDimension = 65500;

// The frame header (SOF0 baseline, SOF1 extended, SOF2 progressive; 8-bit samples, one to four
// components whose sampling factors are 1..4). Other frame types are left to Qt's reader.
std::optional<QSize> jpegFrame(const Bytes& b, qint64 body, unsigned length, int& components) {
    if (length < 8) return std::nullopt;
    const unsigned precision = b.u8(body), height = b.be16(body + 1), width = b.be16(body + 3);
    components = int(b.u8(body + 5));
    if (precision != 8 || height == 0 || width == 0 || height > kMaxJpegDimension || width > kMaxJpegDimension)
        return std::nullopt;
    if (components != 1 && components != 3 && components != 4) return std::nullopt;
    if (length != 8 + 3u * unsigned(components)) return std::nullopt;
    for (int c = 0; c < components; ++c) {
        const unsigned sampling = b.u8(body + 6 + 3 * c + 1);
        const unsigned h = sampling >> 4, v = sampling & 0xF;
        if (h < 1 || h > 4 || v < 1 || v > 4) return std::nullopt;
    }
    return QSize(int(width), int(height));
}

// Quantisation tables: each is a precision/index byte (precision 0 or 1, index 0..3) and 64
// values of one or two bytes, filling the segment exactly.
bool jpegQuantTables(const Bytes& b, qint64 body, unsigned length) {
    qint64 left = qint64(length) - 2, at = body;
    while (left > 0) {
        const unsigned pq = b.u8(at) >> 4, tq = b.u8(at) & 0xF;
        if (pq > 1 || tq > 3) return false;
        const qint64 size = 1 + 64 * (pq + 1);
        if (size > left) return false;
        at += size;
        left -= size;
    }
    return left == 0;
}

// Huffman tables: a class/index byte (class 0 or 1, index 0..3), sixteen counts adding up to at
// most 256, and that many symbols, filling the segment exactly.
bool jpegHuffmanTables(const Bytes& b, qint64 body, unsigned length) {
    qint64 left = qint64(length) - 2, at = body;
    while (left > 0) {
        if (left < 17) return false;
        const unsigned tc = b.u8(at) >> 4, th = b.u8(at) & 0xF;
        if (tc > 1 || th > 3) return false;
        unsigned count = 0;
        for (int i = 1; i <= 16; ++i) count += b.u8(at + i);
        if (count > 256 || 17 + qint64(count) > left) return false;
        at += 17 + count;
        left -= 17 + count;
    }
    return left == 0;
}

std::optional<QSize> jpegSize(const Bytes& b) {
    if (!b.has(0, 2) || b.u8(0) != 0xFF || b.u8(1) != 0xD8) return std::nullopt;
    qint64 at = 2;
    std::optional<QSize> size;
    int components = 0;
    for (;;) {
        if (!b.has(at, 2) || b.u8(at) != 0xFF) return std::nullopt;  // bytes between segments
        while (b.has(at + 1, 1) && b.u8(at + 1) == 0xFF) ++at;           // fill bytes
        if (!b.has(at, 4)) return std::nullopt;
        const unsigned marker = b.u8(at + 1);
        const unsigned length = b.be16(at + 2);
        const qint64 body = at + 4;
        if (length < 2 || !b.has(at + 2, length)) return std::nullopt;
        switch (marker) {
        case 0xC0: case 0xC1: case 0xC2:
            if (size) return std::nullopt;  // a second frame
            size = jpegFrame(b, body, length, components);
            if (!size) return std::nullopt;
            break;
        case 0xDB:
            if (!jpegQuantTables(b, body, length)) return std::nullopt;
            break;
        case 0xC4:
            if (!jpegHuffmanTables(b, body, length)) return std::nullopt;
            break;
        case 0xDD:
            if (length != 4) return std::nullopt;
            break;
        case 0xDA: {  // the first scan ends the header; it needs the frame before it
            if (!size || length < 3) return std::nullopt;
            const unsigned inScan = b.u8(body);
            if (inScan < 1 || inScan > 4 || int(inScan) > components || length != 6 + 2 * inScan) return std::nullopt;
            return size;
        }
        default:
            // Application data and comments are skipped by their length; every other marker
            // (other frame types, arithmetic conditioning, restarts, the end) is Qt's to judge.
            if (!((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE)) return std::nullopt;
            break;
        }
        at += 2 + length;
    }
}

// --- BMP: the file header and the information header, with the checks Qt's BMP reader makes ---

std::optional<QSize> bmpSize(const Bytes& b) {
    if (!b.has(0, 18) || b.u8(0) != 'B' || b.u8(1) != 'M') return std::nullopt;
    const std::uint32_t headerSize = b.le32(14);
    qint64 width = 0, height = 0;
    unsigned planes = 0, bits = 0;
    std::uint32_t compression = 0;
    if (headerSize == 12) {  // the old core header: 16-bit sizes, no compression
        if (!b.has(14, 12)) return std::nullopt;
        width = qint16(b.le16(18));
        height = qint16(b.le16(20));
        planes = b.le16(22);
        bits = b.le16(24);
    } else if (headerSize == 40 || headerSize == 108 || headerSize == 124) {
        if (!b.has(14, headerSize)) return std::nullopt;
        width = qint32(b.le32(18));
        height = qint32(b.le32(22));
        planes = b.le16(26);
        bits = b.le16(28);
        compression = b.le32(30);
    } else {
        return std::nullopt;
    }
    constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3;
    if (planes != 1) return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return std::nullopt;
    const bool compressionFits = compression == kRgb || (bits == 4 && compression == kRle4) ||
                                 (bits == 8 && compression == kRle8) ||
                                 ((bits == 16 || bits == 32) && compression == kBitfields);
    if (!compressionFits) return std::nullopt;
    // Rows stored top-down (a negative height) are left to Qt's reader, as are pictures past its
    // limit of 16384 x 16384 pixels.
    if (width <= 0 || height <= 0 || width * height > 16384LL * 16384LL) return std::nullopt;
    return QSize(int(width), int(height));
}

// --- PNG: the signature and every chunk up to the first image data, checksums included ---

std::uint32_t crc32Of(const unsigned char* data, qint64 length) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (qint64 i = 0; i < length; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool pngChunkName(const unsigned char* name) {
    for (int i = 0; i < 4; ++i)
        if (!((name[i] >= 'A' && name[i] <= 'Z') || (name[i] >= 'a' && name[i] <= 'z'))) return false;
    return true;
}

std::optional<QSize> pngSize(const Bytes& b) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!b.has(0, 8) || std::memcmp(b.at(0), kSignature, 8) != 0) return std::nullopt;
    constexpr std::uint32_t kMaxDimension = 1000000;  // the PNG library's own limit
    std::optional<QSize> size;
    unsigned colorType = 0;
    bool palette = false;
    for (qint64 at = 8;;) {
        if (!b.has(at, 8)) return std::nullopt;
        const std::uint32_t length = b.be32(at);
        const unsigned char* name = b.at(at + 4);
        if (length > 0x7FFFFFFFu || !pngChunkName(name) || !b.has(at + 8, qint64(length) + 4)) return std::nullopt;
        if (std::memcmp(name, "IDAT", 4) == 0) {
            if (!size || (colorType == 3 && !palette)) return std::nullopt;
            return size;
        }
        if (crc32Of(name, 4 + qint64(length)) != b.be32(at + 8 + length)) return std::nullopt;
        const qint64 body = at + 8;
        if (std::memcmp(name, "IHDR", 4) == 0) {
            if (size || at != 8 || length != 13) return std::nullopt;
            const std::uint32_t width = b.be32(body), height = b.be32(body + 4);
            const unsigned depth = b.u8(body + 8);
            colorType = b.u8(body + 9);
            if (width == 0 || height == 0 || width > kMaxDimension || height > kMaxDimension) return std::nullopt;
            bool depthFits = false;
            switch (colorType) {
            case 0: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
            case 3: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
            case 2: case 4: case 6: depthFits = depth == 8 || depth == 16; break;
            default: break;
            }
            if (!depthFits || b.u8(body + 10) != 0 || b.u8(body + 11) != 0 || b.u8(body + 12) > 1) return std::nullopt;
            size = QSize(int(width), int(height));
        } else if (!size) {
            return std::nullopt;  // IHDR comes first
        } else if (std::memcmp(name, "PLTE", 4) == 0) {
            if (palette || length == 0 || length % 3 != 0 || length / 3 > 256) return std::nullopt;
            palette = true;
        } else if (!(name[0] & 0x20)) {
            return std::nullopt;  // another critical chunk before the image data
        }
        at += 12 + qint64(length);
    }
}

}  // namespace

std::optional<PictureHeader> ReadPictureHeader(const char* bytes, qint64 length) {
    const Bytes b(bytes, length);
    if (auto size = jpegSize(b)) return PictureHeader{PictureFormat::Jpeg, *size};
    if (auto size = bmpSize(b)) return PictureHeader{PictureFormat::Bmp, *size};
    if (auto size = pngSize(b)) return PictureHeader{PictureFormat::Png, *size};
    return std::nullopt;
}

std::optional<PictureHeader> ReadPictureHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // The headers of the skins' pictures lie in their first kilobytes; a JPEG whose frame comes
    // after larger application data gets a second, longer read. (Read, not mapped: unmapping
    // interrupts the program's other threads on every processor they ran on.)
    const qint64 length = file.size();
    for (qint64 want : {qint64(16) << 10, qint64(512) << 10}) {
        const qint64 take = std::min(length, want);
        if (take <= 0 || !file.seek(0)) return std::nullopt;
        const QByteArray bytes = file.read(take);
        if (bytes.size() != take) return std::nullopt;
        if (auto header = ReadPictureHeader(bytes.constData(), bytes.size())) return header;
        if (take == length) break;
    }
    return std::nullopt;
}

QByteArray PictureFormatName(const char* bytes, qint64 length) {
    const Bytes b(bytes, length);
    if (b.has(0, 3) && b.u8(0) == 0xFF && b.u8(1) == 0xD8 && b.u8(2) == 0xFF) return QByteArrayLiteral("JPEG");
    if (b.has(0, 2) && b.u8(0) == 'B' && b.u8(1) == 'M') return QByteArrayLiteral("BMP");
    if (b.has(0, 8) && std::memcmp(b.at(0), "\x89PNG\r\n\x1A\n", 8) == 0) return QByteArrayLiteral("PNG");
    return {};
}

}  // namespace tarnel
