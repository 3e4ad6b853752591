/*
 * Registers every step at each bank size as a one-iteration benchmark, with a plain copy of that
 * bank's file registered just before it. All of them run through the library with a median
 * collector, and the results print as one table. Each registered run resets the process's peak
 * resident memory first, then keeps the largest peak seen under its name across repetitions. Rows
 * keep the order of the add() calls, so print() can compare a step with the same label at the
 * previous size.
 */
#include "bench/step_table.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace bench {

namespace {

constexpr char kStatusFile[] = "/proc/self/status";
constexpr char kClearRefsFile[] = "/proc/self/clear_refs";
// The number after this prefix is in kB.
constexpr char kPeakLine[] = "VmHWM:";
// Written to clear_refs: the peak starts again from the present size.
constexpr char kResetPeak[] = "5";
constexpr double kKbPerMb = 1024.0;

// For example, ofSize(2000, "shuffle") gives "2000/shuffle", so the same label stays distinct at
// each size.
std::string ofSize(int questions, const std::string& what) {
    return std::to_string(questions) + "/" + what;
}

// Whether `target` is held at `questions`, and against which figure.
std::optional<double> targetFigure(const Target& target, int questions, std::optional<double> ms,
                                   std::optional<double> ratioToCopy) {
    // An upper bound of 0 means none. With fromQuestions 10000, a bank of 2000 gets no figure and
    // shows "-".
    if (target.kind == Target::Kind::None || questions < target.fromQuestions ||
        (target.upToQuestions > 0 && questions > target.upToQuestions))
        return std::nullopt;
    // The chosen figure may itself be empty when a median is missing, which also leaves the row
    // unjudged.
    return target.kind == Target::Kind::RatioToCopy ? ratioToCopy : ms;
}

std::string targetText(const Target& target) {
    char text[32];
    if (target.kind == Target::Kind::RatioToCopy)
        std::snprintf(text, sizeof text, "<%.1fx", target.limit);
    else
        std::snprintf(text, sizeof text, "<%.0fms", target.limit);
    return text;
}

}  // namespace

std::optional<double> peakMemoryMb() {
    std::ifstream status(kStatusFile);
    std::string line;
    while (std::getline(status, line)) {
        if (!line.starts_with(kPeakLine))
            continue;
        // sizeof counts the terminating null, so subtracting one skips just the prefix. For
        // example, "VmHWM:   20480 kB" reads 20480, which is 20.0 MB.
        std::istringstream fields(line.substr(sizeof kPeakLine - 1));
        double kb = 0;
        if (fields >> kb)
            return kb / kKbPerMb;
    }
    return std::nullopt;
}

void resetPeakMemory() {
    std::ofstream clear(kClearRefsFile);
    clear << kResetPeak;
}

void StepTable::registerOne(const std::string& name, std::function<void(benchmark::State&)> run) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [this, name, run = std::move(run)](benchmark::State& state) {
                                     // Resetting first makes the peak cover only this repetition;
                                     // the max then keeps the worst repetition.
                                     resetPeakMemory();
                                     run(state);
                                     if (const auto peak = peakMemoryMb())
                                         m_peaks[name] = std::max(m_peaks[name], *peak);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(m_repetitions)
        ->ReportAggregatesOnly(true)
        ->UseRealTime();
}

void StepTable::add(int questions, std::filesystem::path bankFile, std::filesystem::path copyFile,
                    const std::vector<Step>& steps) {
    m_sizes.push_back(questions);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        // Each step gets its own copy benchmark, numbered by position, so the second step's copy
        // ends in " #2".
        Row row{questions, step.label, ofSize(questions, step.label),
                ofSize(questions, std::string(kFileCopyLabel) + " #" + std::to_string(i + 1)),
                step.target};
        registerOne(row.copyName, [bankFile, copyFile](benchmark::State& state) {
            for (auto _ : state)
                plainFileCopy(bankFile, copyFile);
            std::error_code ignored;
            // The copy is removed so the next copy starts with no file there; a failure to remove
            // is ignored.
            std::filesystem::remove(copyFile, ignored);
        });
        registerOne(row.stepName, step.run);
        m_rows.push_back(std::move(row));
    }
}

void StepTable::run() {
    benchmark::RunSpecifiedBenchmarks(&m_collector);
}

bool StepTable::print() const {
    std::printf("\n%9s  %-28s %10s %10s %8s %8s %8s %10s\n", "questions", "step", "median ms",
                "copy ms", "x copy", "x before", "peak MB", "target");
    bool allHeld = true;
    std::map<std::string, std::optional<double>> before;  // by label: the smaller bank's figure
    int shownSize = -1;
    for (const Row& row : m_rows) {
        // A blank line separates the rows of each bank size.
        if (row.questions != shownSize) {
            shownSize = row.questions;
            std::printf("\n");
        }
        const auto ms = m_collector.median(row.stepName);
        const auto copy = m_collector.median(row.copyName);
        const auto toCopy = ratio(ms, copy);
        // operator[] inserts an empty figure the first time a label appears, so the smallest size
        // has no earlier figure to compare with.
        const auto growth = ratio(ms, before[row.label]);
        before[row.label] = ms;
        const auto peak = m_peaks.find(row.stepName);
        std::string held = "-";
        if (const auto figure = targetFigure(row.target, row.questions, ms, toCopy)) {
            // The comparison is strict, so a figure equal to the limit counts as not held.
            const bool holds = *figure < row.target.limit;
            allHeld = allHeld && holds;
            held = targetText(row.target) + (holds ? " yes" : " NO");
        }
        std::printf(
            "%9d  %-28s %s %s %s %s %s %10s\n", row.questions, row.label.c_str(),
            cell(ms, 10, 1).c_str(), cell(copy, 10, 1).c_str(), cell(toCopy, 8, 2).c_str(),
            cell(growth, 8, 2).c_str(),
            cell(peak == m_peaks.end() ? std::nullopt : std::optional(peak->second), 8, 1).c_str(),
            held.c_str());
    }
    std::printf(
        "\nx copy: the step's median over its own file copy's median; x before: over "
        "the same step on the bank before it.\n");
    std::printf("peak MB: the process's peak resident memory while the step ran.\n");
    return allHeld;
}

}  // namespace bench
