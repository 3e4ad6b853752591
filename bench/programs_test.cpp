// The benchmarks run as programs, at their smallest, with --dir pointing at
// a folder of the user's: what they print and exit with, and that the
// folder holds the user's file and nothing else afterwards.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

#include "bench/test_names.h"

namespace {

// QProcess wants an application object.
class CoreEnvironment : public ::testing::Environment {
public:
    // Made before any test runs, because QProcess needs an application object.
    void SetUp() override { m_app = std::make_unique<QCoreApplication>(m_argc, m_argv); }
    // Destroys the application after the last test.
    void TearDown() override { m_app.reset(); }

private:
    // Kept as members, not locals: the application keeps referring to argc and argv, so they must
    // live as long as m_app does.
    int m_argc = 1;
    // 24 bytes hold the 19-character name and its terminating null.
    char m_name[24] = "bench_programs_test";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_app;
};

::testing::Environment* const kCoreEnvironment =
    ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

// Written into the user's folder before each run and checked afterwards, both by name and by
// contents.
constexpr char kUserFile[] = "notes.txt";
constexpr char kUserText[] = "a user's own notes";
// Stands for the user's folder in the arguments below.
constexpr char kUserDir[] = "{dir}";
// Every benchmark runs a fixed number of iterations, which the library
// writes into each result's name.
constexpr char kResultMark[] = "iterations:";

// One program run. An exit code of 2 marks a refused command line, 0 a finished run or help.
struct ProgramRun {
    const char* sentence;
    const char* program;
    QStringList arguments;
    int exitCode;
    bool runs;                   // prints benchmark results
    // An empty string is contained in every output, so an empty shows or complains always passes.
    // hides is therefore checked only when it is non-empty.
    const char* shows = "";      // on stdout
    const char* hides = "";      // not on stdout
    const char* complains = "";  // on stderr
};

void PrintTo(const ProgramRun& run, std::ostream* out) {
    *out << run.sentence;
}

// Rows with kUserDir get the temporary folder in its place. client_bench takes no --dir, so its
// rows leave no trace to check beyond the folder staying untouched. The "/new/level" row also
// shows that the levels a program creates are removed again, since only notes.txt may remain.
const ProgramRun kRuns[] = {
    {"store_bench on tiny banks of both layouts leaves only the user's file",
     STORE_BENCH_PATH,
     {"--dir", kUserDir, "--small", "5", "--large", "10", "--largest", "12", "--repetitions", "1"},
     0,
     true,
     "today/targeted pass/"},
    {"bankedit_bench on tiny banks leaves only the user's file",
     BANKEDIT_BENCH_PATH,
     {"--dir", kUserDir, "--small", "20", "--large", "30", "--largest", "0", "--repetitions", "1"},
     0,
     true,
     "range delete mid-bank"},
    {"client_steps_bench on tiny banks leaves only the user's file",
     CLIENT_STEPS_BENCH_PATH,
     {"--dir", kUserDir, "--small", "10", "--large", "20", "--largest", "0", "--repetitions", "1"},
     0,
     true,
     "targeted pass"},
    {"client_steps_bench on tiny banks that keep their pictures in the records",
     CLIENT_STEPS_BENCH_PATH,
     {"--dir", kUserDir, "--small", "10", "--large", "20", "--largest", "0", "--repetitions", "1",
      "--layout", "1", "--benchmark_filter=sign-in|copy"},
     0,
     true,
     "sign-in"},
    {"bankedit_bench refuses a layout it does not know",
     BANKEDIT_BENCH_PATH,
     {"--dir", kUserDir, "--layout", "3"},
     2,
     false,
     "",
     "",
     "--layout: 3 is out of range"},
    {"store_bench makes missing levels of --dir, takes them away and hands on its library flags",
     STORE_BENCH_PATH,
     {"--dir", QString(kUserDir) + "/new/level", "--small", "5", "--large", "10", "--today", "0",
      "--repetitions", "2", "--benchmark_filter=copy"},
     0,
     true,
     "new/working copy/",
     "/shuffle/"},

    {"store_bench --help runs nothing",
     STORE_BENCH_PATH,
     {"--dir", kUserDir, "--help"},
     0,
     false,
     "--small N"},
    {"client_bench --help runs nothing", CLIENT_BENCH_PATH, {"--help"}, 0, false, "--questions N"},
    {"client_steps_bench --help runs nothing",
     CLIENT_STEPS_BENCH_PATH,
     {"--dir", kUserDir, "--help"},
     0,
     false,
     "--largest N"},
    {"bankedit_bench --help runs nothing",
     BANKEDIT_BENCH_PATH,
     {"--dir", kUserDir, "--help"},
     0,
     false,
     "--largest N"},

    {"store_bench refuses letters for a number",
     STORE_BENCH_PATH,
     {"--dir", kUserDir, "--small", "abc"},
     2,
     false,
     "",
     "",
     "--small: 'abc'"},
    {"store_bench refuses a small bank not smaller than the large one",
     STORE_BENCH_PATH,
     {"--dir", kUserDir, "--small", "10", "--large", "10"},
     2,
     false,
     "",
     "",
     "--small"},
    {"store_bench refuses a largest bank not larger than the large one",
     STORE_BENCH_PATH,
     {"--dir", kUserDir, "--small", "5", "--large", "10", "--largest", "10"},
     2,
     false,
     "",
     "",
     "--largest"},
    {"store_bench refuses a library flag the library does not know",
     STORE_BENCH_PATH,
     {"--dir", kUserDir, "--benchmark_nonsense=1"},
     2,
     false,
     "",
     "",
     "--benchmark_nonsense"},
    {"bankedit_bench refuses a missing value",
     BANKEDIT_BENCH_PATH,
     {"--dir", kUserDir, "--large"},
     2,
     false,
     "",
     "",
     "--large"},
    {"bankedit_bench refuses a bank too small for its edits",
     BANKEDIT_BENCH_PATH,
     {"--dir", kUserDir, "--small", "19"},
     2,
     false,
     "",
     "",
     "--small: 19 is out of range"},
    {"client_bench refuses a session of one question",
     CLIENT_BENCH_PATH,
     {"--questions", "1"},
     2,
     false,
     "",
     "",
     "--questions: 1 is out of range"},
    {"client_steps_bench refuses zero repetitions",
     CLIENT_STEPS_BENCH_PATH,
     {"--dir", kUserDir, "--repetitions", "0"},
     2,
     false,
     "",
     "",
     "--repetitions"},
};

class BenchProgram : public ::testing::TestWithParam<ProgramRun> {};

TEST_P(BenchProgram, DoesWhatItsCommandLineSaysAndKeepsTheUsersFiles) {
    const ProgramRun& row = GetParam();
    // QTemporaryDir deletes itself and all its contents when the test ends.
    QTemporaryDir userDir;
    ASSERT_TRUE(userDir.isValid());
    {
        QFile file(userDir.filePath(kUserFile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kUserText);
    }
    QStringList arguments = row.arguments;
    // replaceInStrings replaces substrings, so "{dir}/new/level" becomes the temporary path
    // followed by /new/level.
    arguments.replaceInStrings(kUserDir, userDir.path());

    QProcess process;
    process.start(row.program, arguments);
    // Waits at most 120000 ms, two minutes. On a timeout or a failed start, errorString says
    // which.
    ASSERT_TRUE(process.waitForFinished(120000)) << process.errorString().toStdString();
    // Separates a crash from an ordinary exit before the exit code is compared.
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // Both streams go into every failure message, since a refusal explains itself on stderr while
    // results go to stdout.
    const auto said = [&] {
        return "stdout:\n" + out.toStdString() + "\nstderr:\n" + err.toStdString();
    };

    EXPECT_EQ(process.exitCode(), row.exitCode) << said();
    // Results are present exactly when the library's "iterations:" mark appears, so help and
    // refusals must print none.
    EXPECT_EQ(out.contains(kResultMark), row.runs) << said();
    EXPECT_TRUE(out.contains(row.shows)) << said();
    if (*row.hides) {
        EXPECT_FALSE(out.contains(row.hides)) << said();
    }
    EXPECT_TRUE(err.contains(row.complains)) << said();
    // One repetition has no spread, and a ratio needs both figures: neither
    // may come out as not-a-number.
    EXPECT_FALSE(out.contains("nan", Qt::CaseInsensitive)) << said();

    // directory_iterator lists only the top level and skips "." and "..". A single entry named
    // notes.txt means every scratch folder and created level is gone.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(userDir.path().toStdString()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{kUserFile});
    // The user's file must still hold exactly the text written before the run.
    QFile file(userDir.filePath(kUserFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(kUserText));
}

// Each instantiated test takes its name from the row's sentence through sentenceName.
INSTANTIATE_TEST_SUITE_P(Runs, BenchProgram, ::testing::ValuesIn(kRuns),
                         bench::test::sentenceName<ProgramRun>);

}  // namespace
