// How long the bank editor's record operations take on a large bank with
// pictures, beside a plain copy of the bank file flushed to disk in the same
// run (only that ratio compares between machines). Each must stay under a
// second: the user waits for it with the record editor frozen.
//
//   bankedit_bench [--dir DIR] [--count N] [--repetitions R]
//
// Builds a synthetic bank of N questions (default 20,000), 40% with a 30 KB
// picture, and times each operation R times (default 7) on it, one after
// another on the same, growing or shrinking, bank. Prints each median.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bankedit/logic/record_editing.h"
#include "bench/bench_support.h"
#include "store/record_store.h"
#include "store/tables.h"
#include "tools/synthbank.h"

namespace {

namespace tables = store::tables;
namespace field = store::tables::field;

struct Options {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "bankedit-bench";
    int count = 20000;
    int repetitions = 7;
};

Options g_options;
const std::string kBank(tables::kCarBank);
constexpr double kTargetMs = 1000;

void plainCopy(benchmark::State& state) {
    const auto from = store::RecordStore(g_options.dir).tablePath(kBank);
    const auto to = g_options.dir / "plain-copy.db";
    for (auto _ : state)
        bench::plainFileCopy(from, to);
    std::filesystem::remove(to);
}

// Runs `edit` on the bank opened at record `at`; only the edit is timed.
template <typename Edit>
void timeEdit(benchmark::State& state, std::int32_t at, Edit edit) {
    store::RecordStore store(g_options.dir);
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
    store::RecordStore store(g_options.dir);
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
        {"file copy+fsync", false, plainCopy},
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
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--dir") == 0)
            g_options.dir = argv[i + 1];
        if (std::strcmp(argv[i], "--count") == 0)
            g_options.count = std::stoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--repetitions") == 0)
            g_options.repetitions = std::stoi(argv[i + 1]);
    }
    std::filesystem::remove_all(g_options.dir);
    std::filesystem::create_directories(g_options.dir);
    std::string error;
    const tools::SyntheticBank bank{.directory = g_options.dir,
                                    .name = kBank,
                                    .count = g_options.count,
                                    .pictureShare = 0.4,
                                    .pictureBytes = 30000};
    if (!tools::writeSyntheticBank(bank, error) || !copyAPictureQuestion()) {
        std::fprintf(stderr, "bankedit_bench: cannot build the bank: %s\n", error.c_str());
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
    int benchArgc = 1;
    benchmark::Initialize(&benchArgc, argv);
    bench::MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    const auto size =
        std::filesystem::file_size(store::RecordStore(g_options.dir).tablePath(kBank));
    std::printf("\nbank: %d questions, %.0f MB\n", g_options.count, size / 1e6);
    std::printf("%-20s %10s %10s %8s\n", "operation", "median ms", "x copy", "< 1 s");
    const double copy = collector.medians["file copy+fsync"];
    bool allUnder = true;
    for (const auto& measure : measures()) {
        const double ms = collector.medians[measure.label];
        const bool under = ms < kTargetMs;
        allUnder = allUnder && (under || !measure.targeted);
        std::printf("%-20s %10.1f %10.2f %8s\n", measure.label, ms, ms / copy,
                    measure.targeted ? (under ? "yes" : "NO") : "-");
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("\npeak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    std::filesystem::remove_all(g_options.dir);
    return allUnder ? 0 : 3;
}
