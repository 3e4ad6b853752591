// What the benchmarks share: the plain file copy every figure is compared
// with, and the medians of their repetitions.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/command_line.h"

namespace bench {

// The label of the plain file copy in every table.
inline constexpr std::string_view kFileCopyLabel = "file copy+fsync";

// Copies `from` to `to` through a 1 MB buffer and flushes it to disk: the
// least any whole-table write can cost, which the figures are ratios to.
inline void plainFileCopy(const std::filesystem::path& from, const std::filesystem::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> buffer(1 << 20);
    ssize_t n;
    while ((n = ::read(in, buffer.data(), buffer.size())) > 0) {
        if (::write(out, buffer.data(), static_cast<std::size_t>(n)) != n)
            break;
    }
    ::fsync(out);
    ::close(in);
    ::close(out);
}

// Hands the --benchmark_* flags of a good parse to the benchmark library.
// False, after the library has named the flag on stderr, when it does not
// take one of them.
inline bool initializeBenchmarkLibrary(Parsed& parsed) {
    int argc = static_cast<int>(parsed.benchmarkArgv.size()) - 1;
    benchmark::Initialize(&argc, parsed.benchmarkArgv.data());
    return !benchmark::ReportUnrecognizedArguments(argc, parsed.benchmarkArgv.data());
}

// The start every benchmark program makes: parses `line` and, when the
// program is to run, readies the benchmark library with the --benchmark_*
// flags. Nothing then; otherwise the exit status to end with at once (help
// printed, a command line refused).
inline std::optional<int> startRun(const Command& line, int argc, char** argv) {
    Parsed parsed = parseCommandLine(line, argc, argv);
    if (parsed.outcome != Parsed::Outcome::Run)
        return finishWithoutRunning(line, parsed);
    if (!initializeBenchmarkLibrary(parsed))
        return kBadCommandLine;
    return std::nullopt;
}

// Keeps the median of each benchmark's repetitions, in milliseconds, by
// benchmark name.
class MedianCollector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // The library computes a median only from two good runs or more and
        // then reports the runs themselves instead; their median is
        // taken here, so one repetition gives that run's time.
        for (const auto& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_aggregateMedians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                m_runTimes[name].push_back(run.GetAdjustedRealTime());
        }
    }

    // Nothing for a benchmark that did not run or failed every time.
    std::optional<double> median(const std::string& name) const {
        if (const auto found = m_aggregateMedians.find(name); found != m_aggregateMedians.end())
            return found->second;
        const auto found = m_runTimes.find(name);
        if (found == m_runTimes.end() || found->second.empty())
            return std::nullopt;
        std::vector<double> times = found->second;
        std::sort(times.begin(), times.end());
        const std::size_t middle = times.size() / 2;
        return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    }

private:
    std::map<std::string, double> m_aggregateMedians;
    std::map<std::string, std::vector<double>> m_runTimes;
};

// Nothing when either figure is missing or the divisor is not above zero.
inline std::optional<double> ratio(std::optional<double> numerator,
                                   std::optional<double> denominator) {
    if (!numerator || !denominator || *denominator <= 0)
        return std::nullopt;
    return *numerator / *denominator;
}

// A table cell: the figure with `decimals` decimals right-aligned in
// `width`, or "-" where there is no figure.
inline std::string cell(std::optional<double> figure, int width, int decimals) {
    char text[64];
    if (figure)
        std::snprintf(text, sizeof text, "%*.*f", width, decimals, *figure);
    else
        std::snprintf(text, sizeof text, "%*s", width, "-");
    return text;
}

}  // namespace bench
