// 内容 taken apart and put together in the editor's layout, and pictures
// on their way in: kept byte for byte when the client can show them as they
// are, made smaller or converted otherwise.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "interchange/content.h"
#include "interchange/import.h"
#include "interchange/pictures.h"
#include "interchange/tests/fixture.h"

namespace interchange {
namespace {

// parts is nullopt where the text is not in the editor's layout and must be refused.
struct SplitCase {
    std::string name;
    std::string content;
    std::optional<ChoiceParts> parts;
};

class SplitChoice : public ::testing::TestWithParam<SplitCase> {};

// Every case checks the split, and cases that also meet the conditions below check that building
// gives the same text back.
TEST_P(SplitChoice, TakesTheEditorsLayoutApartAndRefusesAnyOther) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(splitChoiceContent(c.content), c.parts);
    // Only where building could give the same text: at most four options, no "\r", and no line
    // break at the end, since the built text has none of these.
    if (c.parts && c.parts->options.size() <= 4 && c.content.find('\r') == std::string::npos &&
        !c.content.ends_with('\n')) {
        // What splits also builds back to the same text.
        EXPECT_EQ(buildContent(Kind::Choice, c.parts->stem, c.parts->options), c.content);
    }
}

// The letter A at the start of a stem line counts as stem text, not as an option. Five options are
// still split, leaving the refusal to the caller. A gap in the letters, a single option, options
// on the stem line or text after the options all give nullopt.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitChoice,
    ::testing::Values(
        SplitCase{"FourOptions", "几岁可以学车？\nA、16\nB、18\nC、20\nD、70",
                  ChoiceParts{"几岁可以学车？", {"16", "18", "20", "70"}}},
        SplitCase{"StemOfTwoLinesAndALetterAInIt",
                  "A 柱挡住视线时，\n应当怎样做？\nA、探头观察\nB、减速",
                  ChoiceParts{"A 柱挡住视线时，\n应当怎样做？", {"探头观察", "减速"}}},
        SplitCase{"WindowsLineBreaksAndTrailingBreak", "问？\r\nA、甲\r\nB、乙\r\n",
                  ChoiceParts{"问？", {"甲", "乙"}}},
        SplitCase{"MoreThanFourOptionsAreReturnedForTheCallerToRefuse",
                  "问？\nA、1\nB、2\nC、3\nD、4\nE、5",
                  ChoiceParts{"问？", {"1", "2", "3", "4", "5"}}},
        SplitCase{"LettersOutOfOrder", "问？\nA、甲\nC、丙", std::nullopt},
        SplitCase{"OneOptionOnly", "问？\nA、甲", std::nullopt},
        SplitCase{"NoOptionLine", "问？A、甲 B、乙", std::nullopt},
        SplitCase{"TextAfterTheOptions", "问？\nA、甲\nB、乙\n（看图）", std::nullopt}),
    testsupport::ByName{});

TEST(Statement, LosesOnlyItsOptionLineInAnyWayItIsWritten) {
    // The last case keeps its option line, as it has three options, not two.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"红灯停。\nA、正确  B、错误", "红灯停。"},
        {"红灯停。\r\nA.对 B.错", "红灯停。"},
        {"红灯停。\nA、√　B、×", "红灯停。"},
        {"红灯停。", "红灯停。"},
        {"两行的\n题目。", "两行的\n题目。"},
        {"红灯停。\nA、正确  B、错误  C、不知道", "红灯停。\nA、正确  B、错误  C、不知道"},
    };
    for (const auto& [content, statement] : cases)
        EXPECT_EQ(statementOf(content), statement) << content;
    // The built statement has the two-space option line of the first case, so it splits back to
    // "红灯停。".
    EXPECT_EQ(buildContent(Kind::TrueFalse, "红灯停。", {}), "红灯停。\nA、正确  B、错误");
}

TEST(Answers, AreReadAsPeopleWriteThem) {
    // Case and surrounding spaces do not matter: "TRUE" and " a " are both right.
    for (const char* right : {"A", "√", "对", "正确", "T", "true", "TRUE", " a "})
        EXPECT_EQ(statementAnswer(right), kStatementRight) << right;
    for (const char* wrong : {"B", "×", "错", "错误", "F", "False"})
        EXPECT_EQ(statementAnswer(wrong), kStatementWrong) << wrong;
    // An empty answer, another letter, and text that mixes both answers are neither.
    for (const char* neither : {"", "C", "是", "对错"})
        EXPECT_EQ(statementAnswer(neither), std::nullopt) << neither;
    // A full-width Ｃ counts as C, and lower case counts too; two letters are no index.
    EXPECT_EQ(letterIndex("Ｃ"), 2);
    EXPECT_EQ(letterIndex("d"), 3);
    EXPECT_EQ(letterIndex("AB"), std::nullopt);
}

// One picture drawn at a size, the action inspection must choose, and the format and size it must
// be stored at.
struct PictureCase {
    std::string name;
    const char* format;
    QSize size;
    PictureAction action;
    // What is stored: its format and size.
    PictureFormat stored;
    QSize storedSize;
};

class PictureOnImport : public ::testing::TestWithParam<PictureCase> {};

// Qt writes no GIF: a picture of one white pixel, put together byte by byte
// (header, screen of 1 x 1 with a two-colour table, one image, its LZW data).
QByteArray onePixelGif() {
    static const unsigned char bytes[] = {
        'G', 'I',  'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0,   0,
        0,   0x2C, 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 0x01, 0,    0x3B};
    // sizeof gives the whole table, and nothing is added at its end.
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TEST_P(PictureOnImport, IsStoredAsTheClientCanShowIt) {
    const PictureCase& c = GetParam();
    // GIF uses the hand-made picture, so the GIF case must give the size 1 x 1.
    const QByteArray bytes = std::string_view(c.format) == "GIF"
                                 ? onePixelGif()
                                 : testing::drawnPicture(c.format, c.size);
    const std::optional<PictureInfo> info = inspectPicture(bytes);
    ASSERT_TRUE(info);
    // The size read from the header alone matches the size the picture was drawn at.
    EXPECT_EQ(info->size, c.size);
    EXPECT_EQ(info->action, c.action);
    const std::optional<QByteArray> stored = pictureForBank(bytes, *info);
    ASSERT_TRUE(stored);
    if (c.action == PictureAction::AsIs) {
        // AsIs means not a byte changed.
        EXPECT_EQ(*stored, bytes);
    }
    // What is stored must itself need no more work: seen again it is AsIs, in the format and size
    // the case names.
    const std::optional<PictureInfo> after = inspectPicture(*stored);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->format, c.stored);
    EXPECT_EQ(after->size, c.storedSize);
    EXPECT_EQ(after->action, PictureAction::AsIs);
}

// 1280 x 960 fits exactly, so it stays AsIs. 2560 x 1440 is bound by its width: halved, it becomes
// 1280 x 720. 1000 x 2000 is bound by its height: 960 / 2000 of 1000 is 480.
INSTANTIATE_TEST_SUITE_P(Cases, PictureOnImport,
                         ::testing::Values(PictureCase{"SmallPngAsItIs",
                                                       "PNG",
                                                       {300, 225},
                                                       PictureAction::AsIs,
                                                       PictureFormat::Png,
                                                       {300, 225}},
                                           PictureCase{"JpegThatFitsAsItIs",
                                                       "JPG",
                                                       {1280, 960},
                                                       PictureAction::AsIs,
                                                       PictureFormat::Jpeg,
                                                       {1280, 960}},
                                           PictureCase{"LargePngScaledKeepingItsShape",
                                                       "PNG",
                                                       {2560, 1440},
                                                       PictureAction::Scale,
                                                       PictureFormat::Png,
                                                       {1280, 720}},
                                           PictureCase{"TallJpegScaledStaysJpeg",
                                                       "JPG",
                                                       {1000, 2000},
                                                       PictureAction::Scale,
                                                       PictureFormat::Jpeg,
                                                       {480, 960}},
                                           PictureCase{"BmpConvertedToPng",
                                                       "BMP",
                                                       {100, 80},
                                                       PictureAction::Convert,
                                                       PictureFormat::Png,
                                                       {100, 80}},
                                           PictureCase{"GifConvertedToPng",
                                                       "GIF",
                                                       {1, 1},
                                                       PictureAction::Convert,
                                                       PictureFormat::Png,
                                                       {1, 1}}),
                         testsupport::ByName{});

TEST(Preview, WarnsOfAStatementTheClientWouldCutShortAndCountsPictures) {
    testing::BankDirectory dir;
    ASSERT_TRUE(dir.make());
    // 2000 x 1500 has the same shape as the limit, so it is scaled to exactly 1280 x 960.
    const QByteArray big = testing::drawnPicture("PNG", {2000, 1500});
    QFile picture(dir.file("big.png"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(big);
    picture.close();
    QFile csv(dir.file("q.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write(
        "内容,正确答案,图片,题型,类号\n"
        "驾驶 SUV 通过ABS 制动时可以松开踏板。,B,big.png,0,1\n"
        "红灯停。,A,,0,1\n");
    csv.close();
    // The other bank starts empty, so the rows read back are these two records alone.
    const Preview preview =
        previewImport(dir.store(), testing::kOtherBank, csv.fileName(), Format::Csv);
    EXPECT_EQ(preview.errorCount, 0);
    ASSERT_EQ(preview.warningCount, 1);
    EXPECT_EQ(preview.warnings.front().at.line, 2);
    EXPECT_EQ(preview.pictures.total, 1);
    EXPECT_EQ(preview.pictures.scaled, 1);

    // No choices are needed: category 1 is in fl, and a warning does not stop the import.
    ASSERT_TRUE(importFile(dir.store(), preview, {}).imported);
    const std::vector<testing::Row> rows = testing::bankRows(dir.store(), testing::kOtherBank);
    ASSERT_EQ(rows.size(), 2U);
    // The first row is the record with the picture, and element 4 of Row is 图片.
    const store::Bytes& stored = std::get<4>(rows.front());
    const QImage image = QImage::fromData(stored.data(), static_cast<int>(stored.size()));
    EXPECT_EQ(image.size(), QSize(1280, 960));
}

}  // namespace
}  // namespace interchange
