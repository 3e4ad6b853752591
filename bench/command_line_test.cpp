// The benchmarks' command-line parser, on a table of command lines.
#include "bench/command_line.h"
#include "bench/test_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace bench {
namespace {

using Outcome = Parsed::Outcome;

// Serves as argv[0] of every parsed line and as the prefix that error output must start with in
// the status checks below.
constexpr std::string_view kProgram = "demo_bench";

// The three targets the demo command writes. Their initial values are the defaults that must
// survive a Help or an Error, and the defaulted == lets one EXPECT_EQ compare all three at once.
struct Targets {
    std::filesystem::path dir = "/default/place";
    int count = 20;
    int repetitions = 5;
    bool operator==(const Targets&) const = default;
};

// Lets gtest print a failing Targets comparison field by field instead of as raw bytes.
void PrintTo(const Targets& t, std::ostream* out) {
    *out << "{dir " << t.dir << ", count " << t.count << ", repetitions " << t.repetitions << "}";
}

// Binds each option to a field of the caller's Targets, so the test reads the parser's writes
// straight from them. Only count has its own range, 10 to 100, so both of its bounds sit above the
// shared minimum of 1.
Command commandFor(Targets& targets) {
    return {kProgram,
            "Times nothing at all.",
            {dirOption(targets.dir),
             {"count", "N", "questions in the bank", &targets.count, 10, 100},
             repetitionsOption(targets.repetitions)}};
}

struct Line {
    const char* sentence;
    std::vector<std::string> arguments;
    Outcome outcome;
    Targets expected;                        // after a Run; the defaults otherwise
    std::vector<std::string> benchmarkArgs;  // handed on after a Run
    std::vector<std::string> mentions;       // in the help or the error
};

// Prints only the sentence, so a failing row is named by what it claims.
void PrintTo(const Line& line, std::ostream* out) {
    *out << line.sentence;
}

// Each row is a command line after argv[0]. Mentions are substrings, so a row fixes only the words
// that matter: "(1 to" checks the lower bound of repetitions without tying the test to its upper
// bound.
const Line kLines[] = {
    {"no options keep every default", {}, Outcome::Run, {}, {}, {}},
    {"values are read after a space or after an equals sign",
     {"--count", "50", "--repetitions=1", "--dir=/a=b c"},
     Outcome::Run,
     {"/a=b c", 50, 1},
     {},
     {}},
    {"the bounds of a range are inside it and a later value wins",
     {"--count", "100", "--count", "10", "--repetitions", "1000"},
     Outcome::Run,
     {"/default/place", 10, 1000},
     {},
     {}},
    {"benchmark library flags are handed on in order between options",
     {"--benchmark_filter=copy", "--count", "30", "--benchmark_format=json"},
     Outcome::Run,
     {"/default/place", 30, 5},
     {"--benchmark_filter=copy", "--benchmark_format=json"},
     {}},

    {"--help lists every option with its default",
     {"--count", "50", "--help"},
     Outcome::Help,
     {},
     {},
     {"Usage: demo_bench", "Times nothing at all.", "--dir DIR", "(default: /default/place)",
      "--count N", "questions in the bank (default: 20, 10 to 100)", "--repetitions R",
      "(default: 5, 1 to", "--help", "--benchmark_"}},
    {"-h is help too", {"-h"}, Outcome::Help, {}, {}, {"--count N"}},

    {"an unknown option is named", {"--size", "5"}, Outcome::Error, {}, {}, {"unknown", "--size"}},
    {"a bare argument is named", {"5"}, Outcome::Error, {}, {}, {"unexpected", "'5'"}},
    {"a value missing at the end is named",
     {"--count"},
     Outcome::Error,
     {},
     {},
     {"--count needs a value N"}},
    {"an option does not take the next option as its value",
     {"--count", "--repetitions", "2"},
     Outcome::Error,
     {},
     {},
     {"--count needs a value"}},
    {"an empty value after = is missing", {"--dir="}, Outcome::Error, {}, {}, {"--dir needs"}},
    {"letters are not a number",
     {"--count", "abc"},
     Outcome::Error,
     {},
     {},
     {"--count: 'abc' is not a whole number"}},
    {"a number with a tail is not a number",
     {"--count=12x"},
     Outcome::Error,
     {},
     {},
     {"'12x' is not a whole number"}},
    {"a fraction is not a whole number", {"--count", "1.5"}, Outcome::Error, {}, {}, {"'1.5'"}},
    {"below the range is refused with the range",
     {"--count", "9"},
     Outcome::Error,
     {},
     {},
     {"--count: 9 is out of range (10 to 100)"}},
    {"above the range is refused", {"--count", "101"}, Outcome::Error, {}, {}, {"out of range"}},
    {"one repetition is the least", {"--repetitions", "0"}, Outcome::Error, {}, {}, {"(1 to"}},
    {"a negative number is refused",
     {"--repetitions", "-1"},
     Outcome::Error,
     {},
     {},
     {"--repetitions: -1 is out of range"}},
    {"a number too long for any integer is out of range",
     {"--count", "99999999999999999999999"},
     Outcome::Error,
     {},
     {},
     {"out of range"}},
    {"a good value before a bad one is not kept",
     {"--count", "50", "--repetitions", "x"},
     Outcome::Error,
     {},
     {},
     {"--repetitions"}},
};

// One test instance per row of kLines.
class CommandLine : public ::testing::TestWithParam<Line> {};

TEST_P(CommandLine, ReadsGoodLinesAndRefusesBadOnes) {
    const Line& line = GetParam();
    // storage owns the strings and is complete before any pointer is taken; growing it later could
    // move short strings and leave argv dangling.
    std::vector<std::string> storage = {std::string(kProgram)};
    storage.insert(storage.end(), line.arguments.begin(), line.arguments.end());
    std::vector<char*> argv;
    for (auto& argument : storage)
        argv.push_back(argument.data());
    // The trailing null matches a real argv, which the handed-on benchmarkArgv also ends with.
    argv.push_back(nullptr);

    // Fresh targets for every row, so the defaults checked below are always the initial ones.
    Targets targets;
    const Command command = commandFor(targets);
    // argc counts the program name and the arguments but not the trailing null.
    const Parsed parsed = parseCommandLine(command, static_cast<int>(storage.size()), argv.data());

    // ASSERT stops the row on a wrong outcome, and the parser's text shows why.
    ASSERT_EQ(parsed.outcome, line.outcome) << parsed.text;
    // For Help and Error rows, expected is a default Targets, so this proves nothing was written;
    // for example, "--count 50 --help" must leave count at 20.
    EXPECT_EQ(targets, line.expected);
    for (const auto& mention : line.mentions)
        EXPECT_NE(parsed.text.find(mention), std::string::npos)
            << "'" << mention << "' missing from:\n"
            << parsed.text;

    if (line.outcome == Outcome::Run) {
        ASSERT_GE(parsed.benchmarkArgv.size(), 2u);
        // Compared as pointers: the handed-on argv[0] is the caller's own string, not a copy.
        EXPECT_EQ(parsed.benchmarkArgv.front(), argv[0]);
        EXPECT_EQ(parsed.benchmarkArgv.back(), nullptr);
        // Drops the program name and the null. With no --benchmark_* flags this leaves an empty
        // list.
        const std::vector<std::string> handedOn(parsed.benchmarkArgv.begin() + 1,
                                                parsed.benchmarkArgv.end() - 1);
        EXPECT_EQ(handedOn, line.benchmarkArgs);
        return;
    }
    // Help goes to stdout with status 0; an error to stderr, after the
    // program's name, with status 2.
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Both streams are captured before the call, so each printed byte lands in out or err.
    const int status = finishWithoutRunning(command, parsed);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (line.outcome == Outcome::Help) {
        EXPECT_EQ(status, 0);
        // The help text plus exactly one line end, and nothing on stderr.
        EXPECT_EQ(out, parsed.text + "\n");
        EXPECT_EQ(err, "");
    } else {
        EXPECT_EQ(status, 2);
        EXPECT_EQ(out, "");
        // The error must come after "demo_bench: " and end with one line end.
        EXPECT_EQ(err, std::string(kProgram) + ": " + parsed.text + "\n");
    }
}

// Each instantiated test takes its name from the row's sentence through sentenceName.
INSTANTIATE_TEST_SUITE_P(Lines, CommandLine, ::testing::ValuesIn(kLines),
                         bench::test::sentenceName<Line>);

}  // namespace
}  // namespace bench
