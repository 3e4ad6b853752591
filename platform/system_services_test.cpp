/*
 * Exercises the system services on the real machine. It covers the bounds and reproducibility of
 * random draws, whole-file reads and working-directory changes in a temporary directory, and the
 * refusal of pipes and directories. It also covers starting a program by bare name from a given
 * directory, and refusing missing or non-executable ones.
 */
#include "platform/system_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

namespace platform {
namespace {

TEST(StdRandom, StaysWithinBothEndsAndReachesThem) {
    StdRandom random;
    bool sawLow = false;
    bool sawHigh = false;
    // A thousand draws over five values make missing either end vanishingly unlikely, so the
    // checks on both ends stay reliable.
    for (int i = 0; i < 1000; ++i) {
        const int drawn = random.between(3, 7);
        ASSERT_GE(drawn, 3);
        ASSERT_LE(drawn, 7);
        sawLow = sawLow || drawn == 3;
        sawHigh = sawHigh || drawn == 7;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
}

TEST(StdRandom, SwapsReversedBoundsAndHandlesASingleValue) {
    StdRandom random;
    for (int i = 0; i < 100; ++i) {
        const int drawn = random.between(7, 3);
        ASSERT_GE(drawn, 3);
        ASSERT_LE(drawn, 7);
    }
    // Equal bounds leave exactly one possible value.
    EXPECT_EQ(random.between(4, 4), 4);
}

TEST(StdRandom, SameSeedSameSequence) {
    StdRandom a;
    StdRandom b;
    // Seeding after construction discards the different clock seeds the two were made with.
    a.seed(2024);
    b.seed(2024);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(a.between(1, 1000), b.between(1, 1000));
    }
}

TEST(QtDirectories, ReadsWholeFilesAndChangesTheWorkingDirectory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("pic.bmp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Four bytes with an embedded zero, so a read that stopped at the first zero byte would fail
    // the comparison.
    file.write(QByteArray("BM\0\1", 4));
    file.close();

    QtDirectories dirs;
    const QString before = dirs.workingDir();
    EXPECT_EQ(dirs.readFile(dir.filePath("pic.bmp")), QByteArray("BM\0\1", 4));
    EXPECT_EQ(dirs.readFile(dir.filePath("missing.bmp")), std::nullopt);

    ASSERT_TRUE(dirs.setWorkingDir(dir.path()));
    EXPECT_EQ(QDir(dirs.workingDir()).canonicalPath(), QDir(dir.path()).canonicalPath());
    // The relative path now resolves against the new working directory.
    EXPECT_EQ(dirs.readFile("pic.bmp"), QByteArray("BM\0\1", 4));
    EXPECT_FALSE(dirs.setWorkingDir(dir.filePath("no-such-dir")));
    // Restores the directory so later tests run where they started.
    ASSERT_TRUE(dirs.setWorkingDir(before));
}

TEST(QtDirectories, ReadsOnlyRegularFiles) {
    // A pipe chosen in the picture dialog would otherwise block the reader
    // until someone writes into it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pipe = dir.filePath("pipe.png");
    // 0600 gives the owner read and write; mkfifo returns 0 on success.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QtDirectories dirs;
    EXPECT_EQ(dirs.readFile(pipe), std::nullopt);
    // A directory is refused as well, since it is not a regular file.
    EXPECT_EQ(dirs.readFile(dir.path()), std::nullopt);
}

TEST(QtProgramLauncher, StartsAProgramFromTheProgramDirectory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = dir.filePath("started");
    QFile script(dir.filePath(kBankEditorProgram));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    script.close();
    // Without the owner's execute bit, the launcher would skip this file and fall through to the
    // PATH lookup.
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

    QtProgramLauncher launcher(dir.path());
    ASSERT_TRUE(launcher.start(kBankEditorProgram));
    // Detached: the program runs on its own; give it a moment.
    for (int i = 0; i < 100 && !QFile::exists(marker); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(QFile::exists(marker));
}

TEST(QtProgramLauncher, AMissingProgramOnlyReturnsFalse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtProgramLauncher launcher(dir.path());
    EXPECT_FALSE(launcher.start(kBankEditorProgram));
    // A name with a slash skips the lookup and goes straight to startDetached, which fails for a
    // file that does not exist.
    EXPECT_FALSE(launcher.start(dir.filePath("nothing-here")));
    EXPECT_FALSE(launcher.start(QString()));
}

TEST(QtProgramLauncher, AFileThatIsNotAProgramIsNotStarted) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile plain(dir.filePath(kBankEditorProgram));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a program");
    plain.close();

    QtProgramLauncher launcher(dir.path());
    // The file exists but is not executable, so the launcher falls through to PATH, where this
    // name must not be found for the test to pass.
    EXPECT_FALSE(launcher.start(kBankEditorProgram));
}

}  // namespace
}  // namespace platform
