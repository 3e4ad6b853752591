/*
 * Sorts incoming picture bytes into those the bank can store as they are and those to re-encode
 * first, then makes the bytes to store. inspectPicture recognises the format by its leading bytes
 * and has QImageReader read only the header for the size. It picks Scale when either side is over
 * kLargestPicture, Convert for a GIF or BMP that fits, and AsIs otherwise. pictureForBank then
 * acts on that choice: AsIs hands the input back, and every other action decodes the whole
 * picture, scales it for Scale, and writes PNG, or JPEG at kJpegQuality when the source was JPEG.
 * pictureSuffix and decodes reuse the same inspection and decoding.
 */
#include "interchange/pictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace interchange {

namespace {

// Both spellings of JPEG are accepted. Any other name gives nullopt, which makes inspectPicture
// refuse the picture.
std::optional<PictureFormat> formatNamed(const QByteArray& name) {
    if (name == "png")
        return PictureFormat::Png;
    if (name == "jpeg" || name == "jpg")
        return PictureFormat::Jpeg;
    if (name == "gif")
        return PictureFormat::Gif;
    if (name == "bmp")
        return PictureFormat::Bmp;
    return std::nullopt;
}

// The format by the file's first bytes. Naming it to the reader spares it
// asking every image plugin in turn, which costs more than reading the
// header itself.
QByteArray formatByMagic(QIODevice& device) {
    // peek leaves the device where it was, so the QImageReader made afterwards still reads the
    // header from its first byte. Eight bytes cover the longest signature checked; a shorter file
    // just fails the longer checks.
    const QByteArray head = device.peek(8);
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    if (head.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("jpeg");
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    // Only two bytes are checked here, so any data that starts with them passes; reading the size
    // in inspectPicture is what turns it away.
    if (head.startsWith("BM"))
        return QByteArrayLiteral("bmp");
    // Empty means none of the four, and inspectPicture gives up before creating a reader.
    return {};
}

// A side equal to the limit fits, so a 1280 x 960 picture stays AsIs.
bool fits(QSize size) {
    return size.width() <= kLargestPicture.width() && size.height() <= kLargestPicture.height();
}

}  // namespace

QSize fittedSize(QSize size) {
    if (fits(size))
        return size;
    // KeepAspectRatio gives the largest size inside the box with the same shape: 2560 x 1440
    // becomes 1280 x 720 (width bound), and 1000 x 2000 becomes 480 x 960 (height bound).
    // expandedTo keeps a very thin picture, such as 100000 x 1, from getting a side of 0 after
    // rounding.
    return size.scaled(kLargestPicture, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

std::optional<PictureInfo> inspectPicture(QIODevice& device) {
    const QByteArray magic = formatByMagic(device);
    if (magic.isEmpty())
        return std::nullopt;
    QImageReader reader(&device, magic);
    const std::optional<PictureFormat> format = formatNamed(reader.format());
    if (!format)
        return std::nullopt;
    // Only the header is read. The size is invalid when the plugin cannot read one, and empty when
    // a side is 0; both are refused.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    PictureInfo info{*format, size, PictureAction::AsIs};
    // Scale is tested first, so a large GIF or BMP is marked Scale, not Convert; it still ends up
    // as PNG, because only JPEG is written back as JPEG.
    if (!fits(size))
        info.action = PictureAction::Scale;
    else if (*format == PictureFormat::Gif || *format == PictureFormat::Bmp)
        info.action = PictureAction::Convert;
    return info;
}

std::optional<PictureInfo> inspectPicture(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    // A buffer that cannot open counts as an unreadable picture, not as an error of its own.
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    return inspectPicture(buffer);
}

std::optional<QByteArray> pictureForBank(const QByteArray& bytes, const PictureInfo& info) {
    // Nothing is decoded on this path, so only the header has been checked; decodes is the check
    // of the whole picture.
    if (info.action == PictureAction::AsIs)
        return bytes;
    // fromData finds the format from the content itself, not from info.format.
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return std::nullopt;
    // Convert skips this and is only written again, at the same size.
    if (info.action == PictureAction::Scale)
        image =
            image.scaled(fittedSize(image.size()), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray out;
    QBuffer buffer(&out);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    // JPEG stays JPEG; PNG, GIF and BMP sources are all written as PNG.
    const bool jpeg = info.format == PictureFormat::Jpeg;
    QImageWriter writer(&buffer, jpeg ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("png"));
    if (jpeg)
        writer.setQuality(kJpegQuality);
    if (!writer.write(image))
        return std::nullopt;
    return out;
}

bool decodes(const QByteArray& bytes) {
    return !QImage::fromData(bytes).isNull();
}

QString pictureSuffix(const QByteArray& bytes) {
    // Judged by content only, so a file named .png that holds text gives "bin".
    const std::optional<PictureInfo> info = inspectPicture(bytes);
    if (!info)
        return QStringLiteral("bin");
    switch (info->format) {
        case PictureFormat::Png:
            return QStringLiteral("png");
        case PictureFormat::Jpeg:
            return QStringLiteral("jpg");
        case PictureFormat::Gif:
            return QStringLiteral("gif");
        case PictureFormat::Bmp:
            return QStringLiteral("bmp");
    }
    // Reached only for a value outside the enum's four.
    return QStringLiteral("bin");
}

}  // namespace interchange
