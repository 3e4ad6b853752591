/*
 * Parses a benchmark program's command line against its list of options and builds the help text
 * from that same list. Every argument starting with --benchmark_ is passed through untouched for
 * the benchmark library. parseCommandLine checks each option value before writing any of them into
 * its target, so a refused line leaves the defaults in place, and those defaults are what the help
 * shows. finishWithoutRunning and refuse turn a help or error outcome into printed text and an
 * exit status.
 */
#include "bench/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

namespace bench {
namespace {

constexpr std::string_view kDashes = "--";
constexpr std::string_view kBenchmarkPrefix = "--benchmark_";
constexpr std::string_view kHelp = "help";
constexpr std::string_view kShortHelp = "-h";

// For example, min 1 and max 1000 give "1 to 1000".
std::string range(const Option& option) {
    return std::to_string(option.min) + " to " + std::to_string(option.max);
}

// What the help says after an option's meaning: its default, and for a
// number the range it must lie in.
std::string defaultAndRange(const Option& option) {
    std::string text = "(default: ";
    // A number option targets an int and anything else a path. Repetitions left at 5 reads
    // "(default: 5, 1 to 1000)".
    if (const auto* number = std::get_if<int*>(&option.target))
        text += std::to_string(**number) + ", " + range(option);
    else
        text += std::get<std::filesystem::path*>(option.target)->string();
    return text + ")";
}

std::string help(const Command& command) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Option& option : command.options)
        rows.emplace_back(flag(option.name) + " " + std::string(option.value),
                          std::string(option.meaning) + " " + defaultAndRange(option));
    rows.emplace_back(flag(kHelp), "show this help and run nothing");
    rows.emplace_back(std::string(kBenchmarkPrefix) + "FLAG=VALUE",
                      "handed to the benchmark library, e.g. --benchmark_filter=REGEX");
    // The longest left column sets the width, so every meaning starts two spaces past it.
    std::size_t width = 0;
    for (const auto& row : rows)
        width = std::max(width, row.first.size());

    std::string text = "Usage: " + std::string(command.program) + " [OPTION]...\n" +
                       std::string(command.summary) + "\n\nOptions:\n";
    for (const auto& [left, right] : rows)
        text += "  " + left + std::string(width - left.size() + 2, ' ') + right + "\n";
    // Drops the last newline, since finishWithoutRunning's printf adds one back.
    text.pop_back();
    return text;
}

// Nothing unless all of `text` is one whole number. One too long for any
// integer is still a number, just out of every range.
std::optional<long long> wholeNumber(std::string_view text) {
    long long number = 0;
    // from_chars takes no leading '+' or spaces, so such text stops early and is refused by the
    // end check below.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || end != text.data() + text.size())
        return std::nullopt;
    // The whole text was digits but too large, so it is clamped to the extreme of its sign. Then
    // "99999999999999999999" reaches the range check and is reported as out of range rather than
    // as not a number.
    if (error == std::errc::result_out_of_range)
        return text.starts_with('-') ? std::numeric_limits<long long>::min()
                                     : std::numeric_limits<long long>::max();
    if (error != std::errc())
        return std::nullopt;
    return number;
}

Parsed error(std::string message) {
    return {Parsed::Outcome::Error, std::move(message), {}};
}

}  // namespace

std::string flag(std::string_view name) {
    return std::string(kDashes) + std::string(name);
}

Option dirOption(std::filesystem::path& target) {
    return {kDirOption, "DIR", "make the benchmark's own scratch folder in DIR", &target};
}

Option repetitionsOption(int& target) {
    constexpr int kMaxRepetitions = 1000;
    return {"repetitions", "R", "times each operation is run", &target, 1, kMaxRepetitions};
}

Option layoutOption(int& target) {
    return {"layout",
            "V",
            "the banks' layout: 1 pictures in the records, 2 kept apart",
            &target,
            kPicturesInRecords,
            kPicturesApart};
}

Parsed parseCommandLine(const Command& command, int argc, char** argv) {
    Parsed parsed;
    // argv[0] stays first so the library sees an argv of the usual shape.
    parsed.benchmarkArgv.push_back(argv[0]);
    // Values wait here until the whole line is known to be good.
    std::vector<std::pair<const Option*, std::string>> values;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with(kBenchmarkPrefix)) {
            parsed.benchmarkArgv.push_back(argv[i]);
            continue;
        }
        // Help ends parsing where it stands. Later arguments are not looked at, but an earlier bad
        // one has already returned an error.
        if (argument == kShortHelp || argument == flag(kHelp))
            return {Parsed::Outcome::Help, help(command), {}};
        if (!argument.starts_with(kDashes) || argument == kDashes)
            return error("unexpected argument '" + std::string(argument) + "'");

        const std::string_view body = argument.substr(kDashes.size());
        const std::size_t equals = body.find('=');
        // With no '=' the name is the whole body, because substr with npos takes everything.
        const std::string_view name = body.substr(0, equals);
        const std::string written = flag(name);
        const auto option = std::find_if(command.options.begin(), command.options.end(),
                                         [&](const Option& o) { return o.name == name; });
        if (option == command.options.end())
            return error("unknown option " + written + " (see " + flag(kHelp) + ")");

        std::string value;
        if (equals != std::string_view::npos) {
            value = body.substr(equals + 1);
        } else if (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with(kDashes)) {
            value = argv[++i];
        }
        // "--name=" with nothing after it lands here too.
        if (value.empty())
            return error(written + " needs a value " + std::string(option->value));

        // Only numbers are checked; a path is taken as written.
        if (std::holds_alternative<int*>(option->target)) {
            const auto number = wholeNumber(value);
            if (!number)
                return error(written + ": '" + value + "' is not a whole number");
            if (*number < option->min || *number > option->max)
                return error(written + ": " + value + " is out of range (" + range(*option) + ")");
        }
        // A repeated option is stored twice and written in order, so its last value wins.
        values.emplace_back(&*option, std::move(value));
    }

    for (const auto& [option, value] : values) {
        if (auto* number = std::get_if<int*>(&option->target))
            **number = static_cast<int>(*wholeNumber(value));
        else
            *std::get<std::filesystem::path*>(option->target) = value;
    }
    // The null entry ends the list, and initializeBenchmarkLibrary counts the arguments as size
    // minus one.
    parsed.benchmarkArgv.push_back(nullptr);
    return parsed;
}

int finishWithoutRunning(const Command& command, const Parsed& parsed) {
    if (parsed.outcome == Parsed::Outcome::Help) {
        std::printf("%s\n", parsed.text.c_str());
        return 0;
    }
    return refuse(command, parsed.text);
}

int refuse(const Command& command, std::string_view message) {
    // The views need not end in a null character, so their lengths are passed with %.*s.
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(command.program.size()),
                 command.program.data(), static_cast<int>(message.size()), message.data());
    return kBadCommandLine;
}

}  // namespace bench
