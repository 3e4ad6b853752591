// Files the import must refuse whole: each case is reported with its place
// and leaves the bank's file byte for byte as it was, both when the preview
// finds the fault and when the file turns bad between preview and import.
#include <gtest/gtest.h>

#include <QFile>

#include "interchange/import.h"
#include "interchange/tests/fixture.h"

namespace interchange {
namespace {

using testing::BankDirectory;

// One file that must be refused, with the substring and place its first error must show.
struct BadInputCase {
    std::string name;
    Format format;
    std::string file;
    std::string content;
    // The message of the first error holds this, at this place.
    std::string message;
    Position at;
};

// Header and the good first question of most CSV cases.
const std::string kCsvStart =
    "内容,正确答案,图片,题型,类号\n"
    "\"行车中遇到这种情况怎么办？\nA、减速\nB、加速\",A,,1,1\n";

// A failing ASSERT returns only from this helper, so the test runs on with whatever was written.
void writeBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

class BadInput : public ::testing::TestWithParam<BadInputCase> {};

// The case's file is read by the preview first, and then the import is offered every choice that
// could let it through, so the file's own fault is the only thing that can still stop it.
TEST_P(BadInput, IsReportedWithItsPlaceAndNothingIsWritten) {
    const BadInputCase& c = GetParam();
    BankDirectory dir;
    ASSERT_TRUE(dir.make());
    // A file named like a picture that holds none.
    writeBytes(dir.file("not_a_picture.png"), "this is text, not a picture");
    const QString path = dir.file(c.file);
    writeBytes(path, c.content);
    // The bank's file as it stood before, for the byte-for-byte comparison at the end.
    const std::string before = testsupport::readFile(dir.store().tablePath(testing::kBank));
    // An empty snapshot would make that comparison pass for a bank that was wiped.
    ASSERT_FALSE(before.empty());

    const Preview preview = previewImport(dir.store(), testing::kBank, path, c.format);
    ASSERT_GE(preview.errorCount, 1);
    const Finding& first = preview.errors.front();
    // The message only has to contain the case's text, so the wording around it can change.
    EXPECT_NE(first.message.find(c.message), std::string::npos) << first.toString();
    EXPECT_EQ(first.at, c.at) << first.toString();
    // The file is reported by the path as it was given, not by its bare name.
    EXPECT_EQ(first.file, path.toStdString());

    // Skipping unsupported questions and mapping every unknown category to 1 leaves nothing for
    // the import to refuse but the error.
    ImportChoices willing;
    willing.skipUnsupported = true;
    for (const CategoryTally* unknown : preview.unknownCategories())
        willing.categoryMap[unknown->key] = 1;
    EXPECT_FALSE(refusals(preview, willing).empty());
    EXPECT_FALSE(importFile(dir.store(), preview, willing).imported);
    EXPECT_EQ(testsupport::readFile(dir.store().tablePath(testing::kBank)), before);
}

// In the CSV cases the second record's last line is B、乙",A,,1,1: the answer is at column 6, the
// picture at 8, the type at 9 and the category at 11. A fault of the whole record, such as too few
// fields or an unclosed quote, is at its start, 5:1. In the true/false case 也许 follows a stem of
// nine characters and a comma, so it is at 5:11. The undecodable bytes follow the three characters
// of 第二行, at 5:4. GIFT's brace follows "::一::" and eight characters, at column 14. Moodle's
// missing right answer is reported at 3:29, the ">" that ends the question's start tag.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(
        BadInputCase{"CsvRecordWithTooFewFields",
                     Format::Csv,
                     "q.csv",
                     kCsvStart + "\"第二题？\nA、甲\nB、乙\",A,,1\n",
                     "字段太少",
                     {5, 1}},
        BadInputCase{"CsvUnknownQuestionType",
                     Format::Csv,
                     "q.csv",
                     kCsvStart + "\"第二题？\nA、甲\nB、乙\",A,,2,1\n",
                     "题型“2”不认识",
                     {7, 9}},
        BadInputCase{"CsvAnswerThatIsNoOption",
                     Format::Csv,
                     "q.csv",
                     kCsvStart + "\"第二题？\nA、甲\nB、乙\",C,,1,1\n",
                     "答案“C”不是本题的选项",
                     {7, 6}},
        BadInputCase{"CsvTrueFalseAnswerNeitherRightNorWrong",
                     Format::Csv,
                     "q.csv",
                     kCsvStart + "红灯亮时不得通行。,也许,,0,1\n",
                     "判断题的答案“也许”",
                     {5, 11}},
        BadInputCase{"CsvMissingPicture",
                     Format::Csv,
                     "q.csv",
                     kCsvStart + "\"看图？\nA、甲\nB、乙\",A,pictures/gone.png,1,1\n",
                     "图片“pictures/gone.png”找不到",
                     {7, 8}},
        BadInputCase{"CsvPictureThatIsNoPicture",
                     Format::Csv,
                     "q.csv",
                     kCsvStart + "\"看图？\nA、甲\nB、乙\",A,not_a_picture.png,1,1\n",
                     "图片“not_a_picture.png”读不出",
                     {7, 8}},
        BadInputCase{"CsvQuoteNeverClosed",
                     Format::Csv,
                     "q.csv",
                     kCsvStart + "\"第二题？\nA、甲\nB、乙,A,,1,1\n",
                     "引号没有结束",
                     {5, 1}},
        BadInputCase{"CsvCategoryNumberNotAPositiveWhole",
                     Format::Csv,
                     "q.csv",
                     kCsvStart + "\"第二题？\nA、甲\nB、乙\",A,,1,x\n",
                     "类号“x”不是正整数",
                     {7, 11}},
        BadInputCase{"FileInNeitherUtf8NorGb18030",
                     Format::Csv,
                     "q.csv",
                     kCsvStart + "第二行\xFF\xFE,A,,0,1\n",
                     "编码无法识别：",
                     {5, 4}},
        BadInputCase{"CsvWithoutStemColumn",
                     Format::Csv,
                     "q.csv",
                     "正确答案,类号\nA,1\n",
                     "表头没有“内容”或“题目”列",
                     {1, 1}},
        BadInputCase{"AikenAnswerThatIsNoOption",
                     Format::Aiken,
                     "q.txt",
                     "红灯亮时怎么办？\nA. 停车\nB. 通行\nANSWER: C\n",
                     "答案“C”不是本题的选项",
                     {4, 1}},
        BadInputCase{
            "AikenQuestionWithoutAnswerLine",
            Format::Aiken,
            "q.txt",
            "红灯亮时怎么办？\nA. 停车\nB. 通行\n\n绿灯呢？\nA. 停车\nB. 通行\nANSWER: B\n",
            "没有 ANSWER 行",
            {1, 1}},
        BadInputCase{"GiftBraceNeverClosed",
                     Format::Gift,
                     "q.gift",
                     "::一::红灯亮时怎么办？{=停车 ~通行\n",
                     "大括号没有结束",
                     {1, 14}},
        BadInputCase{"MoodleXmlNotWellFormed",
                     Format::MoodleXml,
                     "q.xml",
                     "<?xml version=\"1.0\"?>\n<quiz>\n<question type=\"truefalse\">\n</quiz>\n",
                     "XML 格式不对",
                     {4, 7}},
        BadInputCase{"MoodleXmlAnswerNoneMarksRight",
                     Format::MoodleXml,
                     "q.xml",
                     "<?xml version=\"1.0\"?>\n<quiz>\n<question type=\"multichoice\">\n"
                     "<questiontext format=\"html\"><text>红灯亮时怎么办？</text></questiontext>\n"
                     "<answer fraction=\"0\"><text>停车</text></answer>\n"
                     "<answer fraction=\"0\"><text>通行</text></answer>\n</question>\n</quiz>\n",
                     "没有标出正确答案",
                     {3, 29}}),
    testsupport::ByName{});

// The file is good when previewed and broken when imported, so the import itself has to find the
// fault and undo what it wrote.
TEST(BadInput, AFileThatTurnsBadAfterItsPreviewWritesNothing) {
    BankDirectory dir;
    ASSERT_TRUE(dir.make());
    const QString path = dir.file("q.csv");
    // Category 2 is one of fl's three, so no category mapping is needed.
    const std::string good = kCsvStart + "\"第二题？\nA、甲\nB、乙\",B,,1,2\n";
    writeBytes(path, good);
    const std::string before = testsupport::readFile(dir.store().tablePath(testing::kBank));
    const Preview preview = previewImport(dir.store(), testing::kBank, path, Format::Csv);
    ASSERT_EQ(preview.errorCount, 0);
    ASSERT_EQ(preview.questions(), 2);

    // The first question still reads, so the import has written it when it
    // meets the broken second one.
    writeBytes(path, kCsvStart + "\"第二题？\nA、甲\nB、乙\",E,,1,2\n");
    // Empty choices are enough, because the preview found no error and no unknown category.
    const ImportOutcome outcome = importFile(dir.store(), preview, {});
    EXPECT_FALSE(outcome.imported);
    ASSERT_FALSE(outcome.reasons.empty());
    // The reason has to name the new answer E, so the refusal comes from the file as it now reads,
    // not from the preview.
    EXPECT_NE(outcome.reasons.front().find("答案“E”"), std::string::npos)
        << outcome.reasons.front();
    // The first question was already written when the second failed; the bank must still match the
    // snapshot.
    EXPECT_EQ(testsupport::readFile(dir.store().tablePath(testing::kBank)), before);
}

}  // namespace
}  // namespace interchange
