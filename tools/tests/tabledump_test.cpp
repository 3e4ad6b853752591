// tabledump, run as a program on tables made here.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include "store/record_store.h"
#include "store/tables.h"
#include "tools/tests/test_support.h"

namespace tools {
namespace {

using test::ToolRun;

// The password for the "sealed" table.
constexpr char kPassword[] = "secret";

class TableDump : public ::testing::Test {
protected:
    // Creates "plain", whose two records cover a comma, a quote, a newline, a negative number and
    // empty bytes. Also creates "sealed", which needs kPassword and holds one record.
    void SetUp() override {
        store::RecordStore store(toPath(m_dir.path()));
        const std::vector<store::FieldDef> fields{{"名称", store::FieldKind::Text},
                                                  {"值", store::FieldKind::Number},
                                                  {"数据", store::FieldKind::Bytes}};
        ASSERT_TRUE(store.createTable("plain", fields));
        ASSERT_TRUE(store.openTable("plain"));
        ASSERT_TRUE(store.appendRecord({"a, \"b\"\nc", 2.5, store::Bytes{0, 1, 2}}));
        ASSERT_TRUE(store.appendRecord({"简单", -3, store::Bytes{}}));
        ASSERT_TRUE(store.createTable("sealed", fields, kPassword));
        ASSERT_TRUE(store.openTable("sealed", kPassword));
        ASSERT_TRUE(store.appendRecord({"x", 1, store::Bytes{}}));
    }

    // Prepends "--dir <temporary dir>", so each run reads this fixture's tables. The arguments are
    // taken by value so they can be extended.
    ToolRun dump(QStringList arguments) const {
        arguments.prepend(m_dir.path());
        arguments.prepend(QStringLiteral("--dir"));
        return test::runTool(QStringLiteral(TABLEDUMP_PATH), arguments);
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

TEST_F(TableDump, CsvQuotesLikeRfc4180) {
    const ToolRun run = dump({"--csv", "plain"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Rows end in CRLF. A field holding a comma, a quote or a newline is quoted, with its inner
    // quotes doubled. Bytes appear as "<n bytes>" by default.
    EXPECT_EQ(run.out, QStringLiteral("名称,值,数据\r\n"
                                      "\"a, \"\"b\"\"\nc\",2.5,<3 bytes>\r\n"
                                      "简单,-3,<0 bytes>\r\n"));
    // With --bytes=base64, the bytes {0, 1, 2} appear as "AAEC". The table can also be named by
    // its file path.
    const ToolRun base64 = dump({"--csv", "--bytes=base64", path("plain.db")});
    EXPECT_TRUE(base64.out.contains(QStringLiteral(",2.5,AAEC\r\n"))) << base64.out.toStdString();
}

TEST_F(TableDump, JsonCarriesFieldsRecordsAndBytes) {
    // Given the password, the sealed table dumps as JSON with "sealed" true and each field's kind.
    const ToolRun run = dump({"--json", "--password", kPassword, "sealed"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonObject doc = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    EXPECT_TRUE(doc.value("sealed").toBool());
    EXPECT_EQ(doc.value("fields").toArray().at(2).toObject().value("kind").toString(), "bytes");

    const ToolRun plain = dump({"--json", "plain"});
    const QJsonArray records =
        QJsonDocument::fromJson(plain.out.toUtf8()).object()["records"].toArray();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].toObject()["名称"].toString(), QStringLiteral("a, \"b\"\nc"));
    EXPECT_EQ(records[0].toObject()["值"].toDouble(), 2.5);
    // In JSON, bytes come out as base64 even without --bytes.
    EXPECT_EQ(records[0].toObject()["数据"].toString(), QStringLiteral("AAEC"));
}

TEST_F(TableDump, ACopyThatSharesItsBanksPicturesShowsThem) {
    {
        store::RecordStore store(toPath(m_dir.path()));
        ASSERT_TRUE(store.createTableOfKind("bank", store::tables::kBankKind));
        ASSERT_TRUE(store.openTable("bank"));
        // Values follow the bank layout's field order, with the picture bytes fifth. copyRecords
        // makes "work" from the open bank.
        ASSERT_TRUE(store.appendRecord({1, "q1", "", "A", store::Bytes{0, 1, 2}}));
        ASSERT_TRUE(store.copyRecords("work"));
    }
    const ToolRun run = dump({"--csv", "--bytes=base64", path("work.db")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The copy must still show the picture bytes between the answer "A" and the next field.
    EXPECT_TRUE(run.out.contains(QStringLiteral(",A,AAEC,"))) << run.out.toStdString();
}

TEST_F(TableDump, SummaryListsFieldKinds) {
    // With no format flag, the tool prints a summary of each field name with its kind, plus the
    // record count.
    const ToolRun run = dump({"plain"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains(QStringLiteral("值  number"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("2 records")));
}

struct BadTable {
    const char* name;
    // A null array writes nothing, as in the Missing and sealed cases. QByteArray("") is empty but
    // not null, so ZeroLength writes a 0-byte file.
    QByteArray content;   // written to bad.db unless `table` names another
    const char* table;    // the argument
    QStringList extra;    // more arguments
    const char* message;  // part of what stderr must say
};

class BadTables : public TableDump, public ::testing::WithParamInterface<BadTable> {};

// Every failure must exit with 1, leave stdout empty and explain itself on stderr.
TEST_P(BadTables, ExitNonZeroAndSayWhy) {
    const BadTable& bad = GetParam();
    if (!bad.content.isNull()) {
        ASSERT_TRUE(test::writeFile(path("bad.db"), bad.content));
    }
    const ToolRun run = dump(QStringList{bad.table} + bad.extra);
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(bad.message))) << run.err.toStdString();
}

QByteArray randomBytes() {
    QByteArray bytes(4096, '\0');
    // The fixed seed gives the same 4096 bytes on every run.
    QRandomGenerator random(42);
    for (char& c : bytes) {
        c = static_cast<char>(random.bounded(256));
    }
    return bytes;
}

// SqliteButNoTable is the 16-byte SQLite header padded with zeros to 4096 bytes: a file that looks
// like a database but holds no table.
INSTANTIATE_TEST_SUITE_P(
    Files, BadTables,
    ::testing::Values(BadTable{"RandomBytes", randomBytes(), "bad", {}, "not a table file"},
                      BadTable{"ZeroLength", QByteArray(""), "bad", {}, "empty (0 bytes)"},
                      BadTable{"Missing", QByteArray(), "nothing", {}, "no such table file"},
                      BadTable{"SqliteButNoTable",
                               QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'),
                               "bad",
                               {},
                               "not a table"},
                      BadTable{
                          "SealedWithoutPassword", QByteArray(), "sealed", {}, "give its password"},
                      BadTable{"SealedWrongPassword",
                               QByteArray(),
                               "sealed",
                               {"--password", "guess"},
                               "does not open this sealed table"}),
    [](const ::testing::TestParamInfo<BadTable>& instance) { return instance.param.name; });

}  // namespace
}  // namespace tools
