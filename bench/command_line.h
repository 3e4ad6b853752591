// The benchmarks' one command-line parser: each benchmark lists its options
// in a table, the parser reads `--name VALUE` or `--name=VALUE`, answers
// --help and hands every --benchmark_* flag on to the benchmark library.
#pragma once

#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bench {

// The exit status for a command line that is refused.
inline constexpr int kBadCommandLine = 2;

// One option. Its target holds the default when the parse starts, so the
// help shows exactly what a run without the option would use.
struct Option {
    std::string_view name;     // without the dashes: "small"
    std::string_view value;    // how the help names the value: "N", "DIR"
    std::string_view meaning;  // one line for the help
    std::variant<int*, std::filesystem::path*> target;
    int min = 1;  // whole numbers outside min..max are refused
    int max = std::numeric_limits<int>::max();
};

struct Command {
    std::string_view program;  // names the benchmark in the help and in errors
    std::string_view summary;  // what it measures, for the help
    std::vector<Option> options;
};

struct Parsed {
    enum class Outcome { Run, Help, Error };
    Outcome outcome = Outcome::Run;
    // The help text for Help, the message for Error (without a line end).
    std::string text;
    // argv[0] and every --benchmark_* argument in their order, then a null:
    // what the benchmark library's own parser is given. Points into argv.
    std::vector<char*> benchmarkArgv;
};

// How an option is written on the command line: "--" and its name.
std::string flag(std::string_view name);

// The options several benchmarks share: where the scratch folder is made,
// and how often each operation runs.
inline constexpr std::string_view kDirOption = "dir";
Option dirOption(std::filesystem::path& target);
Option repetitionsOption(int& target);
// The layout version the programs' benchmarks build their banks in: 1 keeps
// each picture in its record, 2 (the default) apart from the records.
Option layoutOption(int& target);
inline constexpr int kPicturesInRecords = 1;
inline constexpr int kPicturesApart = 2;
// The most questions a benchmark builds a bank of.
inline constexpr int kMaxQuestions = 1'000'000;

// Reads argv[1..argc) into the options' targets. A target is only written
// when the whole command line is good, so an Error or Help leaves every
// default in place. Errors: an unknown option or a bare argument, a missing
// value, a number that is not a whole number or lies outside min..max.
Parsed parseCommandLine(const Command& command, int argc, char** argv);

// What main does with a parse that is not Run: prints the help on stdout or
// the error on stderr, and gives the exit status (0 after help, 2 after an
// error).
int finishWithoutRunning(const Command& command, const Parsed& parsed);

// The error exit for a fault the table cannot see (a bad combination of
// values, a folder that cannot be made): prints "<program>: <message>" on
// stderr and gives status 2.
int refuse(const Command& command, std::string_view message);

}  // namespace bench
