// The size of a skin picture read from its file's header alone, for the formats the skins use
// (JPEG, BMP, PNG), without Qt's image reader: the reader loads and probes its image plugins for
// every file it meets, which made the header checks at start the costliest part of the window's
// initialisation.
//
// The reader answers only for a header it can vouch for: one Qt's reader reads the same way,
// giving the same size. Anything else (another format, a header that is cut short or broken, a
// variant such as a lossless JPEG or a top-down BMP, a file that cannot be opened) gets no
// answer, and the caller asks Qt's reader, whose verdict and error then stand as before.
#pragma once
#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>

namespace tarnel {

// The picture format of a header that was read; names as Qt's image reader knows them.
enum class PictureFormat { Jpeg, Bmp, Png };

struct PictureHeader {
    PictureFormat format;
    QSize size;
};

// The header of the picture in `bytes` (the file's first bytes, or all of it).
std::optional<PictureHeader> ReadPictureHeader(const char* bytes, qint64 length);
// The header of the picture file at `path`; nothing when it cannot be read or vouched for.
std::optional<PictureHeader> ReadPictureHeader(const QString& path);

// The format name to give Qt's image reader for these bytes ("JPEG", "BMP", "PNG"), so it
// creates the one handler at once instead of trying each plugin; empty when unknown.
QByteArray PictureFormatName(const char* bytes, qint64 length);

}  // namespace tarnel
