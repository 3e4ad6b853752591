// Where the programs find their data in each layout, and what the start
// check says of a data directory that cannot serve.
#include "platform/installation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "store/tables.h"
#include "testsupport/faults.h"
#include "testsupport/tables.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
namespace tables = store::tables;
using testsupport::Reader;
using testsupport::TempDir;

// Mirrors the packaged layout under a temporary root. The paths exist only where a test creates
// them.
InstalledPlaces placesIn(const fs::path& root) {
    return {{root / "usr/bin", root / "usr/lib/examsuite"},
            root / "var/lib/examsuite",
            root / "usr/share/examsuite",
            "examsuite"};
}

struct LayoutCase {
    const char* name;
    // Relative to the temporary root, as is workingDir.
    const char* programDir;  // under the test's root
    const char* stateHome;   // "" when unset
    Layout layout;
    const char* workingDir;  // under the test's root
};

// "usr/lib/../bin" tests normalisation. "usr/bin2" shows that the match is made on whole paths and
// not on a prefix. A portable case expects the working directory to be the program directory
// itself.
const LayoutCase kLayouts[] = {
    {"ProgramsInTheBinDirectoryAreInstalled", "usr/bin", "", Layout::Installed,
     "home/pupil/.local/state/examsuite"},
    {"ProgramsInThePackagesLibDirectoryAreInstalled", "usr/lib/examsuite", "", Layout::Installed,
     "home/pupil/.local/state/examsuite"},
    {"TheStateHomeOfTheAccountWinsOverItsHome", "usr/bin", "state", Layout::Installed,
     "state/examsuite"},
    {"APathThatLeadsToTheBinDirectoryIsInstalled", "usr/lib/../bin", "", Layout::Installed,
     "home/pupil/.local/state/examsuite"},
    {"AProgramDirectoryElsewhereIsPortable", "home/pupil/build/dist", "", Layout::Portable,
     "home/pupil/build/dist"},
    {"ADirectoryBesideTheBinDirectoryIsPortable", "usr/bin2", "", Layout::Portable, "usr/bin2"},
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, FollowsWhereTheProgramRunsFrom) {
    TempDir root;
    const InstalledPlaces places = placesIn(root.path());
    // Created so that the program directories resolve as on a real system, and so that the write
    // probe finds the data directory.
    for (const auto& dir : {places.programDirs[0], places.programDirs[1], places.dataDir})
        fs::create_directories(dir);
    const LayoutCase& c = GetParam();
    // The home is always root/home/pupil. An empty stateHome stands for an unset variable.
    const AccountDirs account{root.path() / "home/pupil",
                              *c.stateHome ? root.path() / c.stateHome : fs::path()};

    const Installation found = findInstallation(root.path() / c.programDir, places, account);

    EXPECT_EQ(found.layout, c.layout);
    EXPECT_EQ(found.workingDir, root.path() / c.workingDir);
    if (c.layout == Layout::Installed) {
        EXPECT_EQ(found.schoolDir, places.dataDir);
        EXPECT_EQ(found.helpFile(), places.sharedDir / "help/help.mht");
    } else {
        EXPECT_EQ(found.schoolDir, root.path() / c.programDir);
        EXPECT_EQ(found.helpFile(), root.path() / c.programDir / "help/help.mht");
        // Sounds are checked only when portable, where the school's and the shipped directories
        // coincide.
        EXPECT_EQ(found.soundFile("yes.wav"), root.path() / c.programDir / "wav/yes.wav");
    }
}

INSTANTIATE_TEST_SUITE_P(Places, LayoutTest, ::testing::ValuesIn(kLayouts), testsupport::ByName{});

TEST(Installation, ASchoolsOwnSoundWinsOverTheShippedOne) {
    TempDir root;
    const InstalledPlaces places = placesIn(root.path());
    fs::create_directories(places.dataDir / "wav");
    testsupport::writeFile(places.dataDir / "wav/yes.wav", "the school's");
    const Installation installed =
        findInstallation(places.programDirs[0], places, {root.path() / "home", {}});

    EXPECT_EQ(installed.soundFile("yes.wav"), places.dataDir / "wav/yes.wav");
    // No shipped no.wav exists, yet the shared path comes back: soundFile() checks only whether
    // the school's copy exists.
    EXPECT_EQ(installed.soundFile("no.wav"), places.sharedDir / "wav/no.wav");
}

TEST(Installation, OnlyAnAccountThatMayWriteTheDataDirectoryMayChangeTheSchoolsTables) {
    TempDir root;
    const InstalledPlaces places = placesIn(root.path());
    fs::create_directories(places.dataDir);
    // The test's own account created the data directory, so it may write there.
    EXPECT_TRUE(
        findInstallation(places.programDirs[0], places, {root.path(), {}}).mayChangeSchoolTables);
    // As a candidate, who may read the data directory but not write it.
    fs::permissions(root.path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    Reader candidate(places.dataDir);
    // The lambda's result comes back as an int: 1 for may change, 0 for may not, and 0 is
    // expected.
    EXPECT_EQ(candidate.run([&](const fs::path& own) {
        return findInstallation(places.programDirs[0], places, {own, {}}).mayChangeSchoolTables ? 1
                                                                                                : 0;
    }),
              0);
    // The portable layout grants the right without touching the disk, so a directory that does not
    // exist still gets it.
    EXPECT_TRUE(Installation::portable("/opt/suite").mayChangeSchoolTables);
}

// ---- The check at start ----

// A data directory with the tables a client reads.
class StartCheckTest : public ::testing::Test {
protected:
    // Builds an installed layout inside the temporary root: a parameter table and a bank of three
    // questions, so that each table in kTables opens.
    void SetUp() override {
        m_installed.layout = Layout::Installed;
        m_installed.schoolDir = m_root.path() / "data";
        m_installed.workingDir = m_root.path() / "home/.local/state/examsuite";
        fs::create_directories(m_installed.schoolDir);
        store::RecordStore store(m_installed.schoolDir);
        ASSERT_TRUE(testsupport::makeSysPara(store));
        ASSERT_TRUE(
            testsupport::makeBank(store, tables::kCarBank, testsupport::numberedQuestions(3)));
    }

    std::optional<std::string> check() const { return checkInstallation(m_installed, kTables); }

    // The tables the start check must find whole.
    static constexpr std::string_view kTables[] = {tables::kSysPara, tables::kCarBank};
    TempDir m_root;
    Installation m_installed;
};

TEST_F(StartCheckTest, AWholeDirectoryPassesAndTheAccountGetsAPrivateWorkingDirectory) {
    EXPECT_EQ(check(), std::nullopt);
    struct stat info {};
    ASSERT_EQ(::stat(m_installed.workingDir.c_str(), &info), 0);
    // Exactly 0700: the directory is made private, not just created.
    EXPECT_EQ(info.st_mode & 0777, mode_t{0700});
    // The portable layout is not checked, so even a directory that does not exist passes.
    EXPECT_EQ(checkInstallation(Installation::portable("/nowhere"), kTables), std::nullopt);
}

struct DamageCase {
    const char* name;
    void (*damage)(const fs::path& school);
    const char* says;
};

// One case for each outcome. Removing the directory gives not_found. A plain file fails the
// directory test. A deleted bank fails with NotFound. A table file with the wrong content fails in
// some other way, which is reported as a table that cannot be opened.
const DamageCase kDamages[] = {
    {"AMissingDirectory", [](const fs::path& school) { fs::remove_all(school); }, "找不到数据目录"},
    {"AFileInsteadOfTheDirectory",
     [](const fs::path& school) {
         fs::remove_all(school);
         testsupport::writeFile(school, "x");
     },
     "无法读取数据目录"},
    {"AMissingBank", [](const fs::path& school) { fs::remove(school / "jiaxiao.db"); },
     "已损坏：jiaxiao.db 缺失"},
    {"ABankThatIsNoTable",
     [](const fs::path& school) { testsupport::writeFile(school / "jiaxiao.db", "not a table"); },
     "已损坏：jiaxiao.db 无法打开"},
    {"ADamagedParameterTable",
     [](const fs::path& school) { testsupport::writeFile(school / "sys_para.db", "EXSEAL01"); },
     "已损坏：sys_para.db 无法打开"},
};

class DamagedDirectoryTest : public StartCheckTest,
                             public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedDirectoryTest, GivesAMessageThatNamesTheDirectory) {
    GetParam().damage(m_installed.schoolDir);
    const auto message = check();
    ASSERT_TRUE(message);
    EXPECT_NE(message->find(m_installed.schoolDir.string()), std::string::npos) << *message;
    // Both the directory and the text of the expected outcome must appear in the message.
    EXPECT_NE(message->find(GetParam().says), std::string::npos) << *message;
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedDirectoryTest, ::testing::ValuesIn(kDamages),
                         testsupport::ByName{});

TEST_F(StartCheckTest, ADirectoryTheAccountMayNotReadGivesAMessageThatNamesIt) {
    // Closed to everyone but its owner; the reader is another account as
    // root, or this one with no rights left at all.
    fs::permissions(m_installed.schoolDir,
                    Reader::isAnotherAccount() ? fs::perms::owner_all : fs::perms::none);
    Reader candidate(m_root.path());
    const int code = candidate.run([&](const fs::path& own) {
        Installation installed = m_installed;
        installed.workingDir = own / "state";
        const auto message = checkInstallation(installed, kTables);
        return message && message->find("无法读取数据目录 " + installed.schoolDir.string()) !=
                              std::string::npos
                   ? 0
                   : 1;
    });
    // Reopens the directory for its owner once the check has run.
    fs::permissions(m_installed.schoolDir, fs::perms::owner_all);
    EXPECT_EQ(code, 0);
}

TEST(Installation, TheRefusalNamesWhatMayNotChangeAndTheGroup) {
    const std::string message = noRightToChange(kBanksSubject);
    // rfind at position 0 tests that the message starts with this text.
    EXPECT_EQ(message.rfind("没有修改题库的权限", 0), 0u) << message;
    EXPECT_NE(message.find(administratorsGroup()), std::string::npos) << message;
}

}  // namespace
}  // namespace platform
