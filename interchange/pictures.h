// Question pictures on their way into a bank: which the client can take as
// they are, and which are made smaller or converted first.
//
// The client shows a picture in a box of about 300 x 225 pixels at 1920 x
// 1080 and, on a click, enlarged to nearly the whole window: about 1296 x 972
// there. A picture larger than kLargestPicture is never seen at its full size,
// so the import scales it down to fit inside it, keeping its shape. PNG and
// JPEG pictures that fit are stored byte for byte; GIF and BMP pictures are
// stored as PNG, and scaled JPEG pictures as JPEG.
//
// Pictures are read through Qt's image readers (needs a QGuiApplication for
// the JPEG and GIF plugins).
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>

class QIODevice;

namespace interchange {

inline constexpr QSize kLargestPicture{1280, 960};
// What JPEG pictures are written at when they are scaled.
inline constexpr int kJpegQuality = 90;

enum class PictureFormat { Png, Jpeg, Gif, Bmp };

enum class PictureAction {
    AsIs,     // stored byte for byte
    Scale,    // scaled down to fit kLargestPicture (PNG stays PNG, JPEG JPEG)
    Convert,  // a GIF or BMP that fits, stored as PNG
};

struct PictureInfo {
    PictureFormat format = PictureFormat::Png;
    QSize size;
    PictureAction action = PictureAction::AsIs;
};

// Format and size from the picture's header, without decoding its pixels;
// nullopt when Qt's readers do not know it as PNG, JPEG, GIF or BMP, or
// cannot read its size. `device` must be open for reading.
std::optional<PictureInfo> inspectPicture(QIODevice& device);
std::optional<PictureInfo> inspectPicture(const QByteArray& bytes);

// The bytes to store for a picture `inspectPicture` described: `bytes` itself
// for AsIs, else the picture decoded and written again. nullopt when it does
// not decode.
std::optional<QByteArray> pictureForBank(const QByteArray& bytes, const PictureInfo& info);

// Decodes the whole picture: whether it is more than a readable header.
bool decodes(const QByteArray& bytes);

// The file suffix ("png", "jpg", "gif", "bmp") for picture bytes by their
// content; "bin" for what is none of these.
QString pictureSuffix(const QByteArray& bytes);

// The size `size` is scaled to by the import (itself when it fits).
QSize fittedSize(QSize size);

}  // namespace interchange
