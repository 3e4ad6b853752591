/*
 * Checks the drawn picture catalogue. Every id from pictureIds() is drawn and decoded in the
 * format its suffix names. The decoded image is checked for a minimum size and for more than a
 * couple of colours, and the id is drawn again to show the bytes repeat. Separate tests require
 * that no two ids render identical pixels and that unknown or empty ids give nothing.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QImage>
#include <map>
#include <set>

#include "tools/pictures.h"
#include "tools/tests/test_support.h"

namespace tools {
namespace {

class EveryPicture : public ::testing::TestWithParam<QString> {};

TEST_P(EveryPicture, DecodesAsDrawnAndIsNotBlank) {
    const QString id = GetParam();
    const std::optional<QByteArray> bytes = drawPicture(id);
    ASSERT_TRUE(bytes.has_value());
    // A "png" suffix is decoded as PNG, and any other suffix as JPG.
    const QByteArray format = pictureSuffix(id) == QLatin1String("png") ? "PNG" : "JPG";
    const QImage image = QImage::fromData(*bytes, format.constData());
    ASSERT_FALSE(image.isNull()) << "not a " << format.constData();
    EXPECT_GE(image.width(), 200);
    EXPECT_GE(image.height(), 140);
    // A picture with only a couple of colours lost its drawing.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 6) {
        for (int x = 0; x < image.width(); x += 6) {
            // Samples every sixth pixel. The mask keeps the top four bits of red, green and blue
            // and clears alpha, so near-identical shades, such as JPEG noise, count as one colour.
            colours.insert(image.pixel(x, y) & 0xf0f0f0);
        }
    }
    EXPECT_GE(colours.size(), 3u);
    EXPECT_EQ(drawPicture(id), bytes) << "the same id must give the same bytes";
}

// gtest test names cannot hold '-', so it becomes '_' in each instance name.
INSTANTIATE_TEST_SUITE_P(Catalogue, EveryPicture, ::testing::ValuesIn(pictureIds()),
                         [](const ::testing::TestParamInfo<QString>& instance) {
                             QString name = instance.param;
                             return name.replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
                         });

TEST(Pictures, EveryIdDrawsSomethingOfItsOwn) {
    std::map<QByteArray, QString> seen;
    for (const QString& id : pictureIds()) {
        // Hashes the raw rendered pixels rather than the encoded file, so two ids that draw the
        // same image are caught even if their encodings differ.
        const QImage image = *renderPicture(id);
        const QByteArray hash = QCryptographicHash::hash(
            QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()),
            QCryptographicHash::Sha1);
        // emplace does not insert when the hash is already present; it then returns false with an
        // iterator to the earlier id.
        const auto [it, fresh] = seen.emplace(hash, id);
        EXPECT_TRUE(fresh) << id.toStdString() << " looks exactly like "
                           << it->second.toStdString();
    }
}

TEST(Pictures, UnknownIdGivesNothing) {
    EXPECT_FALSE(isPictureId(QStringLiteral("speed-limit-55")));
    EXPECT_FALSE(drawPicture(QStringLiteral("speed-limit-55")).has_value());
    EXPECT_FALSE(renderPicture(QString()).has_value());
    EXPECT_TRUE(pictureSuffix(QStringLiteral("nothing")).isEmpty());
}

}  // namespace
}  // namespace tools
