// bankio, run as a program: the preview it prints, an import that needs a
// category mapped, an export, and a refusal that changes nothing.
#include <gtest/gtest.h>

#include "store/record_store.h"
#include "testsupport/tables.h"
#include "tools/tests/test_support.h"

namespace tools {
namespace {

using test::ToolRun;

// The bank every BankIo test builds and imports into.
constexpr std::string_view kBank = store::tables::kCarBank;

class BankIo : public ::testing::Test {
protected:
    // Builds two numbered categories and a three-question bank, then writes a CSV. Its first row
    // uses a known category, and its second uses 夜间驾驶, which exists only once --map supplies it.
    void SetUp() override {
        store::RecordStore store(toPath(m_dir.path()));
        ASSERT_TRUE(testsupport::makeNumberedCategories(store, {"交通信号", "安全行车"}));
        ASSERT_TRUE(testsupport::makeBank(store, kBank, testsupport::numberedQuestions(3, 2)));
        QFile csv(path(QStringLiteral("q.csv")));
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        csv.write(
            "题目,选项A,选项B,答案,分类\n"
            "黄灯亮时怎么办？,停车,加速,A,交通信号\n"
            "夜间行车用什么灯？,近光灯,远光灯,A,夜间驾驶\n");
    }

    // Inserts --dir after the subcommand, so arguments[0] must be the subcommand.
    ToolRun bankio(QStringList arguments) const {
        arguments.insert(1, QStringLiteral("--dir"));
        arguments.insert(2, m_dir.path());
        return test::runTool(QStringLiteral(BANKIO_PATH), arguments);
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Raw file bytes, for proving that a refused import changed nothing.
    std::string bankFile() const {
        return testsupport::readFile(toPath(m_dir.path()) / (std::string(kBank) + ".db"));
    }

    QTemporaryDir m_dir;
};

// A dry run with the mapping previews both questions and where 夜间驾驶 goes. The same import without
// --map exits 1, names the category, and leaves the file byte for byte as before.
TEST_F(BankIo, DryRunPrintsThePreviewAndAnUnmappedCategoryIsRefused) {
    const std::string before = bankFile();
    const ToolRun dry = bankio({"import", "--dry-run", "--map", "夜间驾驶=2",
                                QString::fromUtf8(kBank.data()), path("q.csv")});
    EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.contains(QStringLiteral("可导入 2 道题"))) << dry.out.toStdString();
    EXPECT_TRUE(dry.out.contains(QStringLiteral("夜间驾驶 → 2 安全行车：1 道")))
        << dry.out.toStdString();

    const ToolRun refused = bankio({"import", QString::fromUtf8(kBank.data()), path("q.csv")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("夜间驾驶"))) << refused.err.toStdString();
    EXPECT_EQ(bankFile(), before);
}

// Importing 2 questions into the 3 already there gives 5. Exporting category 2 then holds only the
// mapped question, not the one from category 1.
TEST_F(BankIo, ImportsAppendingAndExportsWhatItImported) {
    const ToolRun imported =
        bankio({"import", "--map", "夜间驾驶=2", QString::fromUtf8(kBank.data()), path("q.csv")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.out.contains(QStringLiteral("已导入 2 道题，题库现有 5 道题")))
        << imported.out.toStdString();

    const ToolRun exported = bankio({"export", "--category", "2", "--format", "gift",
                                     QString::fromUtf8(kBank.data()), path("two.txt")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    QFile gift(path("two.txt"));
    ASSERT_TRUE(gift.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(gift.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("夜间行车用什么灯？"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("黄灯亮时"))) << text.toStdString();
}

TEST_F(BankIo, UsageErrorsExitWithTwo) {
    // Each invocation is a usage error: no input file, an unrecognised input suffix, a --map
    // without "=number", and an unknown subcommand.
    for (const QStringList& arguments :
         {QStringList{"import", QString::fromUtf8(kBank.data())},
          QStringList{"import", QString::fromUtf8(kBank.data()), path("q.unknown")},
          QStringList{"import", "--map", "nonumber", QString::fromUtf8(kBank.data()),
                      path("q.csv")},
          QStringList{"copy", QString::fromUtf8(kBank.data()), path("q.csv")}})
        EXPECT_EQ(bankio(arguments).exitCode, 2) << arguments.join(u' ').toStdString();
}

// The example shipped in data/examples goes into a demo bank as it is: every
// category known, both pictures stored byte for byte.
TEST(BankIoExample, ImportsIntoTheDemoTables) {
    QTemporaryDir dir;
    // Fresh program data from the shipped data directory, so the demo tables exist.
    const ProgramDataResult made = makeProgramData(test::dataDir(), dir.path(), false);
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    const QString bank = QString::fromUtf8(store::tables::kRestorationBank.data());
    const ToolRun run = test::runTool(
        QStringLiteral(BANKIO_PATH),
        {"import", "--dir", dir.path(), bank, test::dataDir() + "/examples/questions.csv"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // The example has 2 true/false and 4 choice questions, and both of its pictures are kept as
    // they are.
    EXPECT_TRUE(run.out.contains(QStringLiteral("可导入 6 道题：判断题 2 道，选择题 4 道")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("图片 2 张：原样收入 2 张")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("已导入 6 道题"))) << run.out.toStdString();
}

}  // namespace
}  // namespace tools
