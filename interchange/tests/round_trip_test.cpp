// A bank taken out in each format and brought back into an empty bank: what
// the format carries comes back field by field, pictures byte for byte, and
// the export names what it left out.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "interchange/export.h"
#include "interchange/import.h"
#include "interchange/tests/fixture.h"
#include "interchange/texts.h"

namespace interchange {
namespace {

using testing::BankDirectory;
using testing::Row;

enum Carried {
    kWorkingFields = 1,
    kPictures = 2,
    kCategories = 4,
    kTrueFalse = 8,
    kLineBreaks = 16
};

struct RoundTripCase {
    std::string name;
    Format format;
    std::string file;
    int carried;
    // The left-out lines the export must report, as parts of their text.
    std::vector<std::string> leftOut;
};

// The rows the fixture bank comes back as, through a format carrying
// `carried`, appended after `before` records.
std::vector<Row> expectedRows(const std::vector<Row>& original, int carried) {
    std::vector<Row> rows;
    for (Row row : original) {
        auto& [serial, text, answer, correct, picture, type, known, category] = row;
        if (!(carried & kTrueFalse) && type == store::tables::kTrueFalse)
            continue;
        if (!(carried & kWorkingFields)) {
            answer.clear();
            known = 0;
        }
        if (!(carried & kPictures))
            picture.clear();
        if (!(carried & kCategories))
            category = 1;  // where the test maps the file's one unnamed category
        if (!(carried & kLineBreaks)) {
            // The stem's line break becomes a blank; the option lines stay.
            const std::size_t options = text.find("\nA、");
            for (std::size_t at = text.find('\n'); at < options; at = text.find('\n', at))
                text.replace(at, 1, " ");
        }
        serial = static_cast<double>(rows.size() + 1);
        rows.push_back(std::move(row));
    }
    return rows;
}

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, ExportThenImportIntoAnEmptyBankKeepsWhatTheFormatCarries) {
    const RoundTripCase& c = GetParam();
    BankDirectory dir;
    ASSERT_TRUE(dir.make());
    const std::vector<Row> original = testing::bankRows(dir.store(), testing::kBank);

    const ExportRequest request{std::string(testing::kBank), 0, c.format, dir.file(c.file)};
    const ExportOutcome exported = exportBank(dir.store(), request);
    ASSERT_TRUE(exported.written) << exported.error;
    const std::vector<std::string> report = describeExport(request, exported);
    std::string reportText;
    for (const std::string& line : report)
        reportText += line + "\n";
    for (const std::string& part : c.leftOut)
        EXPECT_NE(reportText.find(part), std::string::npos) << part << "\n" << reportText;
    if (c.leftOut.empty()) {
        EXPECT_TRUE(exported.leftOut.empty()) << reportText;
    }

    const Preview preview = previewImport(dir.store(), testing::kOtherBank, request.file, c.format);
    EXPECT_EQ(preview.errorCount, 0) << preview.errors.front().toString();
    ImportChoices choices;
    for (const CategoryTally* unknown : preview.unknownCategories())
        choices.categoryMap[unknown->key] = 1;
    if (c.carried & kCategories) {
        EXPECT_TRUE(preview.unknownCategories().empty());
    }
    const ImportOutcome imported = importFile(dir.store(), preview, choices);
    ASSERT_TRUE(imported.imported) << (imported.reasons.empty() ? "" : imported.reasons.front());

    const std::vector<Row> expected = expectedRows(original, c.carried);
    EXPECT_EQ(exported.questions, static_cast<std::int64_t>(expected.size()));
    EXPECT_EQ(testing::bankRows(dir.store(), testing::kOtherBank), expected);
    // The bank that was taken out is as it was.
    EXPECT_EQ(testing::bankRows(dir.store(), testing::kBank), original);
}

const int kAll = kWorkingFields | kPictures | kCategories | kTrueFalse | kLineBreaks;

INSTANTIATE_TEST_SUITE_P(
    EachFormat, RoundTrip,
    ::testing::Values(
        RoundTripCase{"CsvWithPictureFilesKeepsEverything", Format::Csv, "bank.csv", kAll, {}},
        RoundTripCase{"MoodleXmlKeepsAllButTheWorkingFields",
                      Format::MoodleXml,
                      "bank.xml",
                      kAll & ~kWorkingFields,
                      {"答案、程度"}},
        RoundTripCase{"GiftLeavesOutPicturesAndWorkingFields",
                      Format::Gift,
                      "bank.gift",
                      kCategories | kTrueFalse | kLineBreaks,
                      {"图片（GIFT 不带图片）：3", "答案、程度"}},
        RoundTripCase{"AikenKeepsOnlyChoiceQuestionsOnOneLine",
                      Format::Aiken,
                      "bank.txt",
                      0,
                      {"判断题（Aiken 没有判断题）：2", "分类（Aiken 不带分类）", "题目中的换行"}}),
    testsupport::ByName{});

TEST(Export, OneCategoryTakesOnlyItsQuestionsAndCsvWritesEachPictureOnce) {
    BankDirectory dir;
    ASSERT_TRUE(dir.make());
    const ExportRequest request{std::string(testing::kBank), 2, Format::Csv, dir.file("two.csv")};
    const ExportOutcome exported = exportBank(dir.store(), request);
    ASSERT_TRUE(exported.written) << exported.error;
    EXPECT_EQ(exported.questions, 2);
    // Both questions of category 2 share one picture.
    EXPECT_EQ(exported.pictureFiles, 1);
    EXPECT_EQ(QDir(exported.pictureFolder).entryList(QDir::Files).size(), 1);
}

}  // namespace
}  // namespace interchange
