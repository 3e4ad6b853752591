// The programs' steps at several bank sizes, each beside a plain copy of
// the bank file flushed to disk that runs right before it in the same run:
// a copy made right after a bank was built competes with that bank's own
// write-back, so every step gets a copy of its own, taken next to it.
//
// Each step is a benchmark of one iteration per repetition; its median, its
// copy's median, their ratio, the growth from the size before and the peak
// resident memory of the process while the step ran are printed in one table.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_support.h"

namespace bench {

// The process's peak resident memory in MB since the last reset (the whole
// run when never reset); nothing where the system does not tell.
std::optional<double> peakMemoryMb();
// Starts a new peak from what the process holds now.
void resetPeakMemory();

// A bound a step's figure is held against; the table says whether it holds.
struct Target {
    enum class Kind { None, RatioToCopy, Milliseconds };
    Kind kind = Kind::None;
    double limit = 0;
    // Held only from this many questions on; smaller banks show "-".
    int fromQuestions = 0;
    // Held only up to this many questions.
    int upToQuestions = 0;

    static Target none() { return {}; }
    static Target ratio(double limit, int fromQuestions, int upToQuestions = 0) {
        return {Kind::RatioToCopy, limit, fromQuestions, upToQuestions};
    }
    static Target milliseconds(double limit, int fromQuestions, int upToQuestions = 0) {
        return {Kind::Milliseconds, limit, fromQuestions, upToQuestions};
    }
};

struct Step {
    std::string label;
    // Runs one benchmark repetition: set-up, the timed loop, tidying up.
    std::function<void(benchmark::State&)> run;
    Target target{};
};

class StepTable {
public:
    explicit StepTable(int repetitions) : m_repetitions(repetitions) {}

    // Registers `steps` for a bank of `questions` questions in `bankFile`,
    // each after a copy of that file into `copyFile`.
    void add(int questions, std::filesystem::path bankFile, std::filesystem::path copyFile,
             const std::vector<Step>& steps);

    // Runs what was registered (as the --benchmark_filter lets through).
    void run();

    // Prints the table; true when every target that has a figure holds.
    bool print() const;

private:
    struct Row {
        int questions = 0;
        std::string label;
        std::string stepName;
        std::string copyName;
        Target target;
    };

    void registerOne(const std::string& name, std::function<void(benchmark::State&)> run);

    int m_repetitions;
    std::vector<Row> m_rows;
    std::vector<int> m_sizes;
    std::map<std::string, double> m_peaks;
    MedianCollector m_collector;
};

// Builds a `Bank` of each of `sizes` questions in a folder of its own under
// `dir` (Bank(folder, questions), build(error), bankFile(), copyFile()),
// times the steps `stepsOf(bank)` gives beside copies of its file, prints
// the table and removes the banks. Whether every target held; nothing when
// a bank could not be built (said on stderr, naming `program`).
template <typename Bank, typename StepsOf>
std::optional<bool> runOnBanks(std::string_view program, const std::filesystem::path& dir,
                               const std::vector<int>& sizes, int repetitions, StepsOf stepsOf) {
    StepTable table(repetitions);
    std::vector<std::unique_ptr<Bank>> banks;
    for (int questions : sizes) {
        banks.push_back(
            std::make_unique<Bank>(dir / ("bank-" + std::to_string(questions)), questions));
        std::string error;
        if (!banks.back()->build(error)) {
            std::fprintf(stderr, "%.*s: cannot build the bank of %d questions: %s\n",
                         static_cast<int>(program.size()), program.data(), questions,
                         error.c_str());
            return std::nullopt;
        }
        table.add(questions, banks.back()->bankFile(), banks.back()->copyFile(),
                  stepsOf(*banks.back()));
    }
    table.run();
    return table.print();
}

// The sizes of the --small, --large and --largest options (0 leaves the
// largest out).
inline std::vector<int> bankSizes(int small, int large, int largest) {
    std::vector<int> sizes = {small, large};
    if (largest > 0)
        sizes.push_back(largest);
    return sizes;
}

}  // namespace bench
