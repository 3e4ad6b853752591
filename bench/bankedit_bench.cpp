// How long the bank editor's record operations take on a large bank with
// pictures, beside a plain copy of the bank file flushed to disk in the same
// run (only that ratio compares between machines). Each must stay under a
// second: the user waits for it with the record editor frozen.
//
//   bankedit_bench [--dir DIR] [--count N] [--repetitions R] [--benchmark_*=...]
//
// Builds a synthetic bank of N questions (default 20,000), 40% with a 30 KB
// picture, and times each operation R times (default 7) on it, one after
// another on the same, growing or shrinking, bank. Prints each median. It
// works in a fresh folder of its own inside DIR and removes only that.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bankedit/logic/record_editing.h"
#include "bench/bench_support.h"
#include "bench/command_line.h"
#include "bench/scratch_dir.h"
#include "store/record_store.h"
#include "store/tables.h"
#include "tools/synthbank.h"

namespace {

namespace tables = store::tables;
namespace field = store::tables::field;

constexpr std::string_view kProgram = "bankedit_bench";
// The edits reach record 10; smaller banks leave nothing to measure.
constexpr int kMinCount = 20;

struct Options {
    std::filesystem::path dir = std::filesystem::temp_directory_path();
    int count = 20000;
    int repetitions = 7;
};

Options g_options;
// The benchmark's own folder inside g_options.dir: everything is made here.
std::filesystem::path g_workDir;

bench::Command command() {
    return {
        kProgram,
        "Times the bank editor's record operations on a large bank with pictures, beside\n"
        "a plain copy of the bank file flushed to disk.",
        {bench::dirOption(g_options.dir),
         {"count", "N", "questions in the bank", &g_options.count, kMinCount, bench::kMaxQuestions},
         bench::repetitionsOption(g_options.repetitions)}};
}
const std::string kBank(tables::kCarBank);
constexpr double kTargetMs = 1000;

void plainCopy(benchmark::State& state) {
    const auto from = store::RecordStore(g_workDir).tablePath(kBank);
    const auto to = g_workDir / "plain-copy.db";
    for (auto _ : state)
        bench::plainFileCopy(from, to);
    std::filesystem::remove(to);
}

// Runs `edit` on the bank opened at record `at`; only the edit is timed.
template <typename Edit>
void timeEdit(benchmark::State& state, std::int32_t at, Edit edit) {
    store::RecordStore store(g_workDir);
    if (!bankedit::openBankAt(store, kBank, at)) {
        state.SkipWithError("cannot open the bank");
        return;
    }
    for (auto _ : state) {
        if (edit(store) != bankedit::Edit::Done)
            state.SkipWithError("the edit failed");
    }
}

// The clipboard holds a question with a picture, as it mostly would.
bool copyAPictureQuestion() {
    store::RecordStore store(g_workDir);
    if (!store.openTable(kBank) || !store.findNext(store::Condition::fieldNotEquals(
                                       std::string(field::kPicture), store::Bytes{})))
        return false;
    return bankedit::copyToClipboard(store, store.readNumber(field::kSerial));
}

struct Measure {
    const char* label;
    bool targeted;  // must stay under kTargetMs
    void (*run)(benchmark::State&);
};

const std::vector<Measure>& measures() {
    static const std::vector<Measure> list = {
        {bench::kFileCopyLabel.data(), false, plainCopy},
        {"insert on record 5", true,
         [](benchmark::State& s) { timeEdit(s, 5, bankedit::insertEmptyRecord); }},
        {"paste on record 5", true,
         [](benchmark::State& s) { timeEdit(s, 5, bankedit::pasteClipboard); }},
        {"range delete 3..10", true,
         [](benchmark::State& s) {
             timeEdit(s, 1,
                      [](store::RecordStore& st) { return bankedit::deleteRange(st, 3, 10); });
         }},
        {"delete record 5", true,
         [](benchmark::State& s) { timeEdit(s, 5, bankedit::deleteCurrentRecord); }},
        {"append", true, [](benchmark::State& s) { timeEdit(s, 5, bankedit::appendEmptyRecord); }},
        {"insert mid-bank", false,
         [](benchmark::State& s) {
             timeEdit(s, g_options.count / 2, bankedit::insertEmptyRecord);
         }},
    };
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const bench::Command line = command();
    bench::Parsed parsed = bench::parseCommandLine(line, argc, argv);
    if (parsed.outcome != bench::Parsed::Outcome::Run)
        return bench::finishWithoutRunning(line, parsed);
    if (!bench::initializeBenchmarkLibrary(parsed))
        return bench::kBadCommandLine;
    const bench::ScratchDir scratch(g_options.dir, kProgram);
    if (!scratch.valid())
        return bench::refuse(line, bench::flag(bench::kDirOption) + ": " + scratch.error());
    g_workDir = scratch.path();

    std::string error;
    const tools::SyntheticBank bank{.directory = g_workDir,
                                    .name = kBank,
                                    .count = g_options.count,
                                    .pictureShare = 0.4,
                                    .pictureBytes = 30000};
    if (!tools::writeSyntheticBank(bank, error) || !copyAPictureQuestion()) {
        std::fprintf(stderr, "%.*s: cannot build the bank: %s\n", static_cast<int>(kProgram.size()),
                     kProgram.data(), error.c_str());
        return 1;
    }

    for (const auto& measure : measures()) {
        benchmark::RegisterBenchmark(measure.label, measure.run)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(g_options.repetitions)
            ->ReportAggregatesOnly(true)
            ->UseRealTime();
    }
    bench::MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::error_code sizeError;
    const auto size =
        std::filesystem::file_size(store::RecordStore(g_workDir).tablePath(kBank), sizeError);
    std::printf("\nbank: %d questions, %.0f MB\n", g_options.count,
                sizeError ? 0.0 : static_cast<double>(size) / 1e6);
    std::printf("%-20s %10s %10s %8s\n", "operation", "median ms", "x copy", "< 1 s");
    const auto copy = collector.median(std::string(bench::kFileCopyLabel));
    bool allUnder = true;
    for (const auto& measure : measures()) {
        const auto ms = collector.median(measure.label);
        // A measure that did not run (filtered out, or failed with its own
        // message above) has no figure to hold against the target.
        const bool under = !ms || *ms < kTargetMs;
        allUnder = allUnder && (under || !measure.targeted);
        std::printf("%-20s %s %s %8s\n", measure.label, bench::cell(ms, 10, 1).c_str(),
                    bench::cell(bench::ratio(ms, copy), 10, 2).c_str(),
                    measure.targeted && ms ? (under ? "yes" : "NO") : "-");
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("\npeak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return allUnder ? 0 : 3;
}
