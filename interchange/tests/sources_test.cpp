// Files written by others: a spreadsheet's CSV saved in each encoding that
// spreadsheet programs on Chinese systems use, and a Moodle XML file written
// by hand after the format's published description.
#include <gtest/gtest.h>
#include <iconv.h>

#include <QDir>
#include <QFile>

#include "interchange/import.h"
#include "interchange/tests/fixture.h"
#include "interchange/text_file.h"

namespace interchange {
namespace {

using testing::BankDirectory;
using testing::Row;

void writeBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string toGb18030(const std::string& utf8) {
    iconv_t converter = iconv_open("GB18030", "UTF-8");
    std::string out(utf8.size() * 2, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(converter, &in, &inLeft, &to, &outLeft);
    iconv_close(converter);
    if (done == static_cast<std::size_t>(-1))
        return {};
    out.resize(out.size() - outLeft);
    return out;
}

struct Imported {
    Preview preview;
    std::vector<Row> rows;
};

// Imports `path` into the empty second bank, mapping nothing and skipping
// what the bank cannot hold.
Imported importIntoEmptyBank(BankDirectory& dir, const QString& path, Format format,
                             ImportChoices choices = {}) {
    Imported result;
    result.preview = previewImport(dir.store(), testing::kOtherBank, path, format);
    const ImportOutcome outcome = importFile(dir.store(), result.preview, choices);
    EXPECT_TRUE(outcome.imported) << (outcome.reasons.empty() ? "" : outcome.reasons.front());
    result.rows = testing::bankRows(dir.store(), testing::kOtherBank);
    return result;
}

// The layout spreadsheets of questions commonly use: the options in columns
// of their own, the answer as a letter or a tick, the category by name, a
// stem with a comma and a line break inside quotes, a picture in a folder.
// Line breaks and folder separators as Windows writes them.
const std::string kSpreadsheet =
    "题目,选项A,选项B,选项C,选项D,答案,分类,图片\r\n"
    "\"驾驶机动车遇到这种情况，\r\n应当怎样做？\",减速慢行,加速通过,鸣喇叭,停车等候,A,"
    "道路交通信号,图片\\路口.png\r\n"
    "红灯亮时，不许车辆通行。,,,,,√,道路交通信号,\r\n"
    "驾驶人可以边开车边接听手持电话。,,,,,×,安全行车、文明驾驶,\r\n"
    "高速公路最低车速是多少？,50公里,60公里,,,B,道路交通法律、法规和规章,\r\n";

// Without the picture of the first, which is drawn once the application is up.
const std::vector<Row> kSpreadsheetRows = {
    {1,
     "驾驶机动车遇到这种情况，\n应当怎样做？\nA、减速慢行\nB、加速通过\nC、鸣喇叭\nD、停车等候",
     "",
     "A",
     {},
     store::tables::kChoice,
     0,
     2},
    {2, "红灯亮时，不许车辆通行。\nA、正确  B、错误", "", "A", {}, store::tables::kTrueFalse, 0, 2},
    {3,
     "驾驶人可以边开车边接听手持电话。\nA、正确  B、错误",
     "",
     "B",
     {},
     store::tables::kTrueFalse,
     0,
     3},
    // Its category is not in fl: mapped to the first.
    {4,
     "高速公路最低车速是多少？\nA、50公里\nB、60公里",
     "",
     "B",
     {},
     store::tables::kChoice,
     0,
     1},
};

struct EncodingCase {
    std::string name;
    std::string bytes;
    std::string encoding;
};

class SpreadsheetEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(SpreadsheetEncoding, GivesTheSameRecordsAndSaysWhichItWas) {
    const EncodingCase& c = GetParam();
    ASSERT_FALSE(c.bytes.empty());
    BankDirectory dir;
    ASSERT_TRUE(dir.make());
    const QString path = dir.file("题库.csv");
    writeBytes(path, c.bytes);
    // Named in the file's own encoding, with the separator of the system the
    // spreadsheet was made on.
    ASSERT_TRUE(QDir(dir.file("")).mkdir(QStringLiteral("图片")));
    QFile picture(dir.file("图片/路口.png"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(testing::drawnPicture("PNG"));
    picture.close();
    ImportChoices choices;
    choices.categoryMap["道路交通法律、法规和规章"] = 1;
    const Imported imported = importIntoEmptyBank(dir, path, Format::Csv, choices);
    EXPECT_EQ(imported.preview.encoding, c.encoding);
    ASSERT_EQ(imported.preview.unknownCategories().size(), 1U);
    std::vector<Row> expected = kSpreadsheetRows;
    std::get<4>(expected[0]) = testing::bytesOf(testing::drawnPicture("PNG"));
    EXPECT_EQ(imported.rows, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, SpreadsheetEncoding,
    ::testing::Values(EncodingCase{"Utf8", kSpreadsheet, "UTF-8"},
                      EncodingCase{"Utf8WithByteOrderMark", "\xEF\xBB\xBF" + kSpreadsheet,
                                   "UTF-8（带 BOM）"},
                      EncodingCase{"Gbk", toGb18030(kSpreadsheet), "GB18030（GBK）"}),
    testsupport::ByName{});

// The encoding is decided by the whole file, whatever pieces it is read in:
// characters cut across pieces, GBK that starts only after a first piece of
// plain text, a bad byte found at its line and column.
TEST(SpreadsheetEncoding, IsTheSameWhateverPiecesTheFileIsReadIn) {
    testsupport::TempDir dir;
    struct Case {
        std::string bytes;
        std::optional<Encoding> encoding;
        Position badAt;
    };
    const std::string plain = "ab,cd\nef,gh\n";
    const std::vector<Case> cases = {
        {plain + "红灯，停。\n", Encoding::Utf8, {}},
        {"\xEF\xBB\xBF" + plain, Encoding::Utf8WithBom, {}},
        {plain + toGb18030("红灯，停。\n"), Encoding::Gb18030, {}},
        {plain + "stop\xFF\n", std::nullopt, {3, 5}},
        {plain + std::string("nul\0\n", 5), std::nullopt, {3, 4}},
    };
    const QString path = QString::fromStdString((dir.path() / "t.csv").string());
    for (const Case& c : cases) {
        writeBytes(path, c.bytes);
        for (const std::int64_t piece : {1, 2, 3, 5, 64}) {
            const EncodingCheck check = checkEncoding(path, piece);
            EXPECT_EQ(check.encoding, c.encoding) << c.bytes << " in pieces of " << piece;
            if (!c.encoding) {
                ASSERT_TRUE(check.problem) << c.bytes;
                EXPECT_EQ(check.problem->at, c.badAt) << check.problem->toString();
            }
        }
    }
}

// Written after the format's description, not by our export: a category
// question, HTML text with paragraphs and entities, a picture embedded by
// @@PLUGINFILE@@, the right answer last, true/false with the right answer
// "false", and three kinds the bank cannot hold.
std::string handWrittenMoodleXml(const QByteArray& picture) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<quiz>
  <!-- question: 0  -->
  <question type="category">
    <category>
      <text>$course$/top/道路交通信号</text>
    </category>
    <info format="html"><text></text></info>
  </question>

  <question type="multichoice">
    <name><text>让行标志</text></name>
    <questiontext format="html">
      <text><![CDATA[<p>这个标志是什么意思？</p><p>看图&nbsp;作答 &amp; 选择</p><img src="@@PLUGINFILE@@/yield%20sign.png" alt="" />]]></text>
      <file name="yield sign.png" path="/" encoding="base64">)" +
           picture.toBase64().toStdString() + R"(</file>
    </questiontext>
    <generalfeedback format="html"><text></text></generalfeedback>
    <defaultgrade>1.0000000</defaultgrade>
    <penalty>0.3333333</penalty>
    <hidden>0</hidden>
    <single>true</single>
    <shuffleanswers>true</shuffleanswers>
    <answernumbering>abc</answernumbering>
    <answer fraction="0" format="html"><text><![CDATA[<p>注意行人</p>]]></text><feedback format="html"><text></text></feedback></answer>
    <answer fraction="0" format="html"><text>前方学校</text></answer>
    <answer fraction="100" format="html"><text>减速让行</text><feedback format="html"><text>对</text></feedback></answer>
  </question>

  <question type="truefalse">
    <name><text>判断</text></name>
    <questiontext format="moodle_auto_format"><text>机动车可以在人行横道上停车。</text></questiontext>
    <answer fraction="0"><text>true</text></answer>
    <answer fraction="100"><text>false</text></answer>
  </question>

  <question type="essay">
    <name><text>论述</text></name>
    <questiontext format="html"><text>论述安全驾驶的重要性。</text></questiontext>
  </question>

  <question type="multichoice">
    <name><text>多选</text></name>
    <questiontext format="html"><text>哪些是安全行为？</text></questiontext>
    <single>false</single>
    <answer fraction="50"><text>系安全带</text></answer>
    <answer fraction="50"><text>不酒驾</text></answer>
    <answer fraction="-100"><text>超速</text></answer>
  </question>

  <question type="shortanswer">
    <name><text>填空</text></name>
    <questiontext format="html"><text>黄灯表示什么？</text></questiontext>
    <answer fraction="100"><text>警示</text></answer>
  </question>
</quiz>
)";
}

TEST(MoodleXml, AHandWrittenFileImportsWithItsPictureAndSkipsWhatTheBankCannotHold) {
    BankDirectory dir;
    ASSERT_TRUE(dir.make());
    const QByteArray picture = testing::drawnPicture("PNG");
    const QString path = dir.file("quiz.xml");
    writeBytes(path, handWrittenMoodleXml(picture));

    const Preview preview =
        previewImport(dir.store(), testing::kOtherBank, path, Format::MoodleXml);
    EXPECT_EQ(preview.errorCount, 0);
    EXPECT_EQ(preview.unsupportedCount, 3);
    EXPECT_EQ(preview.pictures.total, 1);
    EXPECT_EQ(preview.pictures.asIs, 1);
    // Refused until the administrator agrees to skip what the bank cannot hold.
    EXPECT_FALSE(refusals(preview, {}).empty());
    ImportChoices choices;
    choices.skipUnsupported = true;
    ASSERT_TRUE(importFile(dir.store(), preview, choices).imported);

    const std::vector<Row> expected = {
        {1, "这个标志是什么意思？\n看图 作答 & 选择\nA、注意行人\nB、前方学校\nC、减速让行", "",
         "C", testing::bytesOf(picture), store::tables::kChoice, 0, 2},
        {2,
         "机动车可以在人行横道上停车。\nA、正确  B、错误",
         "",
         "B",
         {},
         store::tables::kTrueFalse,
         0,
         2},
    };
    EXPECT_EQ(testing::bankRows(dir.store(), testing::kOtherBank), expected);
}

}  // namespace
}  // namespace interchange
