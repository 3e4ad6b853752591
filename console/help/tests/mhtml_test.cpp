// The MHTML format of the help page, written and read back.
#include "console/help/mhtml.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(Mhtml, PartsSurviveTheRoundTrip) {
    QByteArray binary(300, '\0');
    for (int i = 0; i < binary.size(); ++i) {
        binary[i] = static_cast<char>(i * 7);
    }
    const MhtmlPart page{"text/html", "page.html", {}, "<p>帮助 – ünïcode</p>"};
    const std::vector<MhtmlPart> resources{{"image/png", "img/a.png", "a.png@help", binary},
                                           {"image/jpeg", "img/b.jpg", "b.jpg@help", "jpeg"}};
    const std::optional<QByteArray> document = writeMhtml(QStringLiteral("标题"), page, resources);
    ASSERT_TRUE(document.has_value());
    EXPECT_TRUE(document->startsWith("MIME-Version: 1.0"));
    EXPECT_EQ(writeMhtml(QStringLiteral("标题"), page, resources), document);

    const std::optional<std::vector<MhtmlPart>> parts = readMhtml(*document);
    ASSERT_TRUE(parts.has_value());
    ASSERT_EQ(parts->size(), 3u);
    const std::vector<MhtmlPart> expected{page, resources[0], resources[1]};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*parts)[i].mimeType, expected[i].mimeType);
        EXPECT_EQ((*parts)[i].location, expected[i].location);
        EXPECT_EQ((*parts)[i].contentId, expected[i].contentId);
        EXPECT_EQ((*parts)[i].data, expected[i].data);
    }
}

TEST(Mhtml, ReadRefusesWhatIsNotARelatedDocument) {
    EXPECT_FALSE(readMhtml(QByteArray()).has_value());
    EXPECT_FALSE(readMhtml("MIME-Version: 1.0\nContent-Type: text/plain\n\nhello\n").has_value());
}

}  // namespace
}  // namespace console
