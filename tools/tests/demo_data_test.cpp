// What the shipped demo data promises, checked on a program directory built
// from data/ by makeProgramData. Needs the demo data sources in data/.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QImage>
#include <map>
#include <set>
#include <string>

#include "store/record_store.h"
#include "store/tables.h"
#include "tools/sounds.h"
#include "tools/tests/test_support.h"

namespace tools {
namespace {

namespace t = store::tables;
namespace f = store::tables::field;
using test::dataDir;

// Builds the program directory once for the whole suite and shares it with every test. If that
// build fails, SetUp stops each test before its body runs, so a broken build is not mistaken for
// faults in the data.
class DemoData : public ::testing::Test {
protected:
    // false is the force flag. It would keep existing tables, but here the output directory starts
    // empty.
    static void SetUpTestSuite() {
        s_dir = std::make_unique<QTemporaryDir>();
        s_result = makeProgramData(dataDir(), s_dir->path(), false);
    }
    // Destroying the QTemporaryDir removes the built directory after the last test.
    static void TearDownTestSuite() { s_dir.reset(); }

    // Uses ASSERT in SetUp so that a failed build skips the test body and reports
    // makeProgramData's error text.
    void SetUp() override { ASSERT_TRUE(s_result.ok) << s_result.error.toStdString(); }

    static std::filesystem::path dir() { return toPath(s_dir->path()); }
    static QString file(const QString& relative) { return QDir(s_dir->path()).filePath(relative); }

    // Every record of a table as field -> value, in stored order.
    static std::vector<std::map<std::string, store::Value>> records(
        std::string_view table, std::string_view password = {}) {
        // Uses a new store on each call, so no table is left open between reads. With an empty
        // password only unsealed tables open, as the sys_para test shows.
        store::RecordStore store(dir());
        std::vector<std::map<std::string, store::Value>> rows;
        // Marks the test failed but still returns the empty vector, so callers go on running and
        // fail at their own size checks.
        if (!store.openTable(table, password)) {
            ADD_FAILURE() << "cannot open " << table;
            return rows;
        }
        // Reads every field of every record by name. The map loses the column order but the vector
        // keeps the record order.
        for (store.goFirst(); !store.atEnd(); store.skip(1)) {
            std::map<std::string, store::Value> row;
            for (const store::FieldDef& field : store.fields()) {
                row[field.name] = store.readField(field.name);
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    static std::string text(const std::map<std::string, store::Value>& row,
                            std::string_view field) {
        // at() throws if the table has no such field, and gtest reports that as an exception in
        // the test.
        return row.at(std::string(field)).text();
    }
    static double number(const std::map<std::string, store::Value>& row, std::string_view field) {
        return row.at(std::string(field)).number();
    }

    // inline statics need no definition outside the class and live for the whole suite.
    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline ProgramDataResult s_result;
};

TEST_F(DemoData, SysParaHoldsTheShippedSettingsAndIsSealed) {
    store::RecordStore store(dir());
    // Opening without a password must fail, which proves the table is sealed.
    EXPECT_FALSE(store.openTable(t::kSysPara)) << "sys_para must need the access password";
    const auto rows = records(t::kSysPara, t::kAccessPassword);
    ASSERT_EQ(rows.size(), 1u);
    const auto& row = rows.front();
    EXPECT_EQ(number(row, f::kPassMark), 90);
    EXPECT_EQ(number(row, f::kFamiliarTime), 5);
    EXPECT_EQ(number(row, f::kExamTime), 45);
    EXPECT_EQ(text(row, f::kAutoNext), "否");
    EXPECT_EQ(text(row, f::kAnswerHint), "是");
    EXPECT_EQ(text(row, f::kKeypadSwitch), "1");
    EXPECT_EQ(text(row, f::kReadAloud), "否");
    EXPECT_EQ(text(row, f::kShuffleOptions), "否");
    EXPECT_FALSE(text(row, f::kSchoolName).empty());
    // The expected values of the hotkey fields, in the order hotkeyFields() lists them. Comparing
    // whole vectors shows every mismatch at once.
    const std::vector<int> expectedCodes{97, 98, 99, 100, 101, 102, 107, 13, 109, 106, 111};
    std::vector<int> codes;
    for (std::string_view key : t::hotkeyFields()) {
        // Hotkeys are stored as numbers and truncated to int for the comparison.
        codes.push_back(static_cast<int>(number(row, key)));
    }
    EXPECT_EQ(codes, expectedCodes);
}

TEST_F(DemoData, LicenceClassesAreTheSixGroupsInOrder) {
    std::vector<std::string> classes;
    // Every licence class must carry a non-empty qualification, and the classes must match
    // licenceClassGroups() in the same order.
    for (const auto& row : records(t::kLicenceClasses)) {
        classes.push_back(text(row, f::kLicenceClass));
        EXPECT_FALSE(text(row, f::kQualification).empty()) << classes.back();
    }
    const std::vector<std::string> expected(t::licenceClassGroups().begin(),
                                            t::licenceClassGroups().end());
    EXPECT_EQ(classes, expected);
}

TEST_F(DemoData, CategoryNumbersArePositions) {
    const auto rows = records(t::kCategories);
    ASSERT_FALSE(rows.empty());
    for (size_t i = 0; i < rows.size(); ++i) {
        // Category numbers are 1-based stored positions: the first record holds 1 and the tenth
        // holds 10.
        EXPECT_EQ(number(rows[i], f::kCategoryNumber), static_cast<double>(i + 1));
        EXPECT_FALSE(text(rows[i], f::kCategoryName).empty());
    }
}

TEST_F(DemoData, UsersHoldTheInitialAdministratorAndAreSealed) {
    store::RecordStore store(dir());
    // Like sys_para, the users table must refuse to open without the access password.
    EXPECT_FALSE(store.openTable(t::kUsers));
    const auto rows = records(t::kUsers, t::kAccessPassword);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(text(rows[0], f::kUserName), "admin");
    EXPECT_EQ(text(rows[0], f::kPassword), "kzqvx");
    EXPECT_EQ(text(rows[0], f::kRole), "2");
    EXPECT_EQ(text(rows[0], f::kStatus), "有效");
}

// The bank each group's paper is drawn from.
std::string_view bankOfGroup(std::string_view group) {
    // Groups not named here, such as "C1 C2 C3 C4" or "M", fall through to the car bank.
    if (group == "D E F") {
        return t::kMotorcycleBank;
    }
    if (group == "恢复驾驶") {
        return t::kRestorationBank;
    }
    return t::kCarBank;
}

TEST_F(DemoData, SchemeTotalsAndBanksCanFillEveryPaper) {
    // The scheme has 60 rows. Each row's count is added to its group's paper total, and each row
    // that asks for questions is checked against the bank that group draws from.
    const auto scheme = records(t::kExamScheme);
    EXPECT_EQ(scheme.size(), 60u);
    std::map<std::string, double> totals;
    std::map<std::string, std::map<int, int>> perCategory;  // bank -> category -> questions
    for (std::string_view bank : {t::kCarBank, t::kMotorcycleBank, t::kRestorationBank}) {
        // Counts the questions per category in all three banks up front, so each scheme row needs
        // only a map lookup.
        for (const auto& question : records(bank)) {
            ++perCategory[std::string(bank)][static_cast<int>(number(question, f::kCategory))];
        }
    }
    for (const auto& row : scheme) {
        const std::string group = text(row, f::kSchemeClass);
        const double count = number(row, f::kSchemeCount);
        totals[group] += count;
        // Rows with count 0 still add 0 to their group's total but skip the bank check.
        if (count > 0) {
            const int category = static_cast<int>(number(row, f::kSchemeCategory));
            const std::string bank(bankOfGroup(group));
            // The check is strict: a row asking for 10 questions needs at least 11 in that
            // category. operator[] yields 0 for a category a bank lacks, so such a row fails.
            EXPECT_GT(perCategory[bank][category], count)
                << group << ", category " << category << ", bank " << bank;
        }
    }
    // Four groups draw 100-question papers and two draw 50.
    const std::map<std::string, double> expected{{"C1 C2 C3 C4", 100}, {"A1 A3 B1", 100},
                                                 {"A2 B2", 100},       {"M", 100},
                                                 {"D E F", 50},        {"恢复驾驶", 50}};
    EXPECT_EQ(totals, expected);
}

TEST_F(DemoData, BanksAreNumberedMixedAndIllustrated) {
    // Each bank must hold serials 1..n in stored order, an empty answer field, a zero known field,
    // about 40% true/false questions, at least 15% pictures, and only pictures that decode.
    for (std::string_view bank : {t::kCarBank, t::kMotorcycleBank, t::kRestorationBank}) {
        SCOPED_TRACE(std::string(bank));
        const auto rows = records(bank);
        ASSERT_FALSE(rows.empty());
        int trueFalse = 0;
        int pictures = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& row = rows[i];
            EXPECT_EQ(number(row, f::kSerial), static_cast<double>(i + 1));
            EXPECT_EQ(text(row, f::kAnswer), "");
            EXPECT_EQ(number(row, f::kKnown), 0);
            const std::string content = text(row, f::kText);
            if (number(row, f::kQuestionType) == t::kTrueFalse) {
                ++trueFalse;
                // The option part starts at the first "A"; the stem must not hold one.
                const size_t options = content.find("\nA、");
                ASSERT_NE(options, std::string::npos) << content;
                EXPECT_EQ(content.find('A'), options + 1) << content;
            }
            const store::Bytes& bytes = row.at(std::string(f::kPicture)).bytes();
            if (!bytes.empty()) {
                ++pictures;
                const QImage image =
                    QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<qsizetype>(bytes.size())));
                // fromData detects the format from the bytes themselves.
                EXPECT_FALSE(image.isNull()) << "record " << i + 1;
            }
        }
        const double share = static_cast<double>(trueFalse) / static_cast<double>(rows.size());
        // The tolerance allows a true/false share from 0.32 to 0.48.
        EXPECT_NEAR(share, 0.4, 0.08);
        // Compares in integers, so no division is needed: 20 records need at least 3 pictures,
        // because 300 >= 300.
        EXPECT_GE(pictures * 100, static_cast<int>(rows.size()) * 15);
    }
}

TEST_F(DemoData, SoundsAreDistinctPcmWaves) {
    // A set of sample vectors merges identical sounds, so its size equals the number of names only
    // when every sound differs.
    std::set<std::vector<short>> distinct;
    for (std::string_view name : soundFileNames()) {
        SCOPED_TRACE(std::string(name));
        const QString path = file(QLatin1String(kSoundFolder) + QLatin1Char('/') +
                                  QString::fromUtf8(name.data(), name.size()));
        SF_INFO info{};
        SNDFILE* sound = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
        // sf_strerror(nullptr) reports why the last sf_open failed.
        ASSERT_NE(sound, nullptr) << sf_strerror(nullptr);
        EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        EXPECT_EQ(info.channels, 1);
        EXPECT_EQ(info.samplerate, kSoundRate);
        // The file is mono, so frames equal samples, and the buffer holds exactly one short per
        // frame.
        std::vector<short> samples(static_cast<size_t>(info.frames));
        EXPECT_EQ(sf_read_short(sound, samples.data(), info.frames), info.frames);
        sf_close(sound);
        distinct.insert(samples);
    }
    EXPECT_EQ(distinct.size(), soundFileNames().size());
}

}  // namespace
}  // namespace tools
