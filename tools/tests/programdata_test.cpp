// makeProgramData and maketables on a small data directory built here.
#include <gtest/gtest.h>

#include <QDirIterator>

#include "store/record_store.h"
#include "store/tables.h"
#include "tools/pictures.h"
#include "tools/tests/test_support.h"

namespace tools {
namespace {

namespace t = store::tables;
using test::readFile;
using test::writeFile;

// A complete, tiny data directory: every table, two questions per bank.
const std::map<QString, QByteArray>& fixtureSources() {
    // Keys are paths relative to the data directory. sys_para is a single object, and every other
    // source is an array of records. The second car question names the "stop" picture, which
    // WritesEveryTableAndTheSounds compares with drawPicture's bytes.
    static const std::map<QString, QByteArray> sources{
        {"tables/sys_para.json",
         R"({"单位名称": "测试驾校", "及格成绩": 90, "熟知时间": 5, "考试时间": 45,
             "自动跳题": "否", "答案提示": "是", "小键盘开关": "1",
             "a": 97, "b": 98, "c": 99, "d": 100, "开始": 101, "结束": 102,
             "上一题": 107, "下一题": 13, "不会做": 109, "帮助": 106, "交卷": 111,
             "语音朗读": "否", "选项乱序": "否"})"},
        {"tables/准驾车型.json", R"([{"准驾车型": "C1 C2 C3 C4", "资格证类别": "小型汽车类"}])"},
        {"tables/fl.json", R"([{"分类": "法规", "序号": 1}, {"分类": "信号", "序号": 2}])"},
        {"tables/出题方案.json", R"([{"试题内容": 1, "准驾车型": "C1 C2 C3 C4", "题数": 1}])"},
        {"tables/reg.json", R"([{"准考证": "admin", "密码": "pw", "身份": "2", "标志": "有效"}])"},
        {"banks/jiaxiao.json",
         R"([{"类号": 1, "题型": 0, "内容": "判断。\nA、正确  B、错误", "正确答案": "A"},
             {"类号": 2, "题型": 1, "内容": "选择？\nA、一\nB、二\nC、三\nD、四",
              "正确答案": "C", "图片": "stop"}])"},
        {"banks/jiaxiao-M.json", R"([{"类号": 9, "题型": 0, "内容": "摩托。\nA、正确  B、错误",
                                     "正确答案": "B"}])"},
        {"banks/jiaxiao-H.json", R"([{"类号": 1, "题型": 0, "内容": "恢复。\nA、正确  B、错误",
                                     "正确答案": "A"}])"},
    };
    return sources;
}

class ProgramData : public ::testing::Test {
protected:
    // Each test gets two fresh temporary directories, and the complete fixture is written before
    // the body runs. A test that overwrites one file therefore changes only that source.
    void SetUp() override {
        ASSERT_TRUE(m_data.isValid() && m_out.isValid());
        for (const auto& [name, content] : fixtureSources()) {
            ASSERT_TRUE(writeFile(data(name), content));
        }
    }
    QString data(const QString& relative) const { return QDir(m_data.path()).filePath(relative); }
    QString out() const { return m_out.path(); }
    std::filesystem::path outPath() const { return toPath(m_out.path()); }

    // Every file now in the output directory, relative to it.
    QStringList outputFiles() const {
        QStringList files;
        // Walks subdirectories and includes hidden files, so a file under wav/ or any stray file
        // is listed.
        QDirIterator it(out(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files << QDir(out()).relativeFilePath(it.next());
        }
        files.sort();
        return files;
    }

    std::int64_t count(std::string_view table) const {
        store::RecordStore store(outPath());
        // Returns -1 for a table that cannot be opened, which keeps it apart from an empty table
        // with 0 records.
        return store.openTable(table) ? store.recordCount() : -1;
    }

    QTemporaryDir m_data;
    QTemporaryDir m_out;
};

TEST_F(ProgramData, WritesEveryTableAndTheSounds) {
    // A fresh build must write one .db per source table and bank, plus four wav files, and nothing
    // else.
    const ProgramDataResult result = makeProgramData(m_data.path(), out(), false);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QStringList expected{"fl.db",       "jiaxiao-H.db", "jiaxiao-M.db", "jiaxiao.db",
                               "reg.db",      "sys_para.db",  "wav/di.wav",   "wav/no.wav",
                               "wav/yes.wav", "wav/yn.wav",   "准驾车型.db",  "出题方案.db"};
    // Both lists are sorted the same way, so the comparison does not depend on the order of the
    // literal.
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    EXPECT_EQ(outputFiles(), sortedExpected);

    store::RecordStore store(outPath());
    ASSERT_TRUE(store.openTable(t::kCarBank));
    // The current layout, every picture in the bank's own file (the table it
    // was built in is gone).
    EXPECT_EQ(store.layoutVersion(), t::kBankPicturesApart);
    EXPECT_TRUE(store.pictureKeeping().apart);
    EXPECT_TRUE(store.pictureKeeping().ownHome);
    // Record 2 is the only car question with a picture, and its bytes must equal
    // drawPicture("stop") exactly. Record 1 must have no picture.
    ASSERT_TRUE(store.goTo(2));
    EXPECT_EQ(store.readNumber(t::field::kSerial), 2);
    EXPECT_EQ(store.readText(t::field::kCorrectAnswer), "C");
    const store::Bytes picture = store.readBytes(t::field::kPicture);
    const std::optional<QByteArray> stop = drawPicture(QStringLiteral("stop"));
    ASSERT_TRUE(stop.has_value());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(picture.data()),
                         static_cast<qsizetype>(picture.size())),
              *stop);
    ASSERT_TRUE(store.goTo(1));
    EXPECT_TRUE(store.readBytes(t::field::kPicture).empty());
}

TEST_F(ProgramData, KeepsExistingTablesUnlessForced) {
    // Builds, adds a third category, deletes the restoration bank, then rebuilds without force.
    // Existing tables must be kept and the missing one made again. The forced build then rewrites
    // everything, which drops the added record.
    ASSERT_TRUE(makeProgramData(m_data.path(), out(), false).ok);
    {
        store::RecordStore store(outPath());
        ASSERT_TRUE(store.openTable(t::kCategories));
        // The values follow the categories table's field order: name, then number. The block
        // closes the store before the rebuild.
        ASSERT_TRUE(store.appendRecord({"本校自编", 3}));
    }
    ASSERT_TRUE(QFile::remove(QDir(out()).filePath("jiaxiao-H.db")));

    const ProgramDataResult again = makeProgramData(m_data.path(), out(), false);
    ASSERT_TRUE(again.ok) << again.error.toStdString();
    EXPECT_EQ(count(t::kCategories), 3) << "the school's own record must survive";
    EXPECT_EQ(count(t::kRestorationBank), 1) << "a missing table is made again";
    // Every shipped table except the deleted one is reported as kept.
    EXPECT_EQ(again.kept.size(), shippedTables().size() - 1);
    EXPECT_TRUE(std::find(again.written.begin(), again.written.end(), "jiaxiao-H.db") !=
                again.written.end());

    const ProgramDataResult forced = makeProgramData(m_data.path(), out(), true);
    ASSERT_TRUE(forced.ok) << forced.error.toStdString();
    EXPECT_TRUE(forced.kept.empty());
    // Back to the two categories from fl.json, so a forced build does not preserve local
    // additions.
    EXPECT_EQ(count(t::kCategories), 2);
}

// A table path that cannot even be looked at (here a link to itself) is
// reported, not thrown, and left as it is.
TEST_F(ProgramData, ATablePathThatCannotBeLookedAtIsAnError) {
    // The self-link is made in the still-empty output directory, before any build. The error must
    // name fl.db, and the link must stay in place.
    const std::filesystem::path file = store::RecordStore(outPath()).tablePath(t::kCategories);
    std::filesystem::create_symlink(file, file);
    const ProgramDataResult result = makeProgramData(m_data.path(), out(), false);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QStringLiteral("fl.db"))) << result.error.toStdString();
    EXPECT_TRUE(std::filesystem::is_symlink(file));
}

struct BadSource {
    const char* name;
    const char* file;
    QByteArray content;
    const char* where;    // what the message must point at
    const char* problem;  // and what it must say
};

// Reuses the ProgramData fixture, so each bad source replaces one file of an otherwise complete
// data directory.
class BadSources : public ProgramData, public ::testing::WithParamInterface<BadSource> {};

// The output directory must stay empty, so every source must be checked before any table is
// written.
TEST_P(BadSources, FailBeforeWritingAnyTable) {
    const BadSource& bad = GetParam();
    ASSERT_TRUE(writeFile(data(bad.file), bad.content));
    const ProgramDataResult result = makeProgramData(m_data.path(), out(), false);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QString::fromUtf8(bad.file))) << result.error.toStdString();
    EXPECT_TRUE(result.error.contains(QString::fromUtf8(bad.where))) << result.error.toStdString();
    EXPECT_TRUE(result.error.contains(QString::fromUtf8(bad.problem)))
        << result.error.toStdString();
    EXPECT_TRUE(outputFiles().isEmpty()) << outputFiles().join(' ').toStdString();
}

// Each case breaks one rule: a missing comma on the second line (hence ":2:"), a missing field, a
// number given as text or text as a number, a misspelt field name, an unknown picture id, a
// question type out of range, and a record that is not an object.
INSTANTIATE_TEST_SUITE_P(
    Sources, BadSources,
    ::testing::Values(
        BadSource{"BrokenJson", "tables/fl.json", R"([{"分类": "法规", "序号": 1},
{"分类": "信号" "序号": 2}])",
                  ":2:", "not valid JSON"},
        BadSource{"MissingField", "tables/reg.json",
                  R"([{"准考证": "a", "密码": "b", "身份": "2", "标志": "有效"},
                      {"准考证": "c", "密码": "d", "标志": "有效"}])",
                  "record 2", "\"身份\" is missing"},
        BadSource{"NumberAsText", "tables/出题方案.json",
                  R"([{"试题内容": 1, "准驾车型": "M", "题数": "10"}])", "record 1",
                  "\"题数\" must be a number"},
        BadSource{"TextAsNumber", "tables/sys_para.json",
                  R"({"单位名称": 7, "及格成绩": 90, "熟知时间": 5, "考试时间": 45,
                      "自动跳题": "否", "答案提示": "是", "小键盘开关": "1",
                      "a": 97, "b": 98, "c": 99, "d": 100, "开始": 101, "结束": 102,
                      "上一题": 107, "下一题": 13, "不会做": 109, "帮助": 106, "交卷": 111})",
                  "sys_para.json", "\"单位名称\" must be a string"},
        BadSource{"MisspeltField", "tables/准驾车型.json",
                  R"([{"准驾车型": "M", "资格证类型": "轮式"}])", "record 1",
                  "unknown field \"资格证类型\""},
        BadSource{
            "UnknownPicture", "banks/jiaxiao-M.json",
            R"([{"类号": 9, "题型": 1, "内容": "x", "正确答案": "A", "图片": "no-such-sign"}])",
            "record 1", "unknown picture id \"no-such-sign\""},
        BadSource{"QuestionTypeOutOfRange", "banks/jiaxiao-H.json",
                  R"([{"类号": 1, "题型": 2, "内容": "x", "正确答案": "A"}])", "record 1",
                  "\"题型\" must be 0"},
        BadSource{"RecordNotAnObject", "banks/jiaxiao.json", R"([[1, 2]])", "record 1",
                  "expected a JSON object"}),
    [](const ::testing::TestParamInfo<BadSource>& instance) { return instance.param.name; });

// Runs the built maketables program. A first run on the empty output succeeds, and a second run
// still exits 0 but reports each kept table on stdout. A truncated fl.json must then give a
// non-zero exit and a message on stderr that names the file.
TEST_F(ProgramData, CommandLineReportsFailureAndKeptTables) {
    const QString tool = QStringLiteral(MAKETABLES_PATH);
    const test::ToolRun first = test::runTool(tool, {"--data", m_data.path(), "--out", out()});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const test::ToolRun second = test::runTool(tool, {"--data", m_data.path(), "--out", out()});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.out.contains(QStringLiteral("kept fl.db"))) << second.out.toStdString();

    ASSERT_TRUE(writeFile(data("tables/fl.json"), "[{"));
    const test::ToolRun broken = test::runTool(tool, {"--data", m_data.path(), "--out", out()});
    EXPECT_NE(broken.exitCode, 0);
    EXPECT_TRUE(broken.err.contains(QStringLiteral("fl.json"))) << broken.err.toStdString();
}

}  // namespace
}  // namespace tools
