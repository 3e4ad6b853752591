// Speed of the record store on large banks, measured against a plain copy
// of the bank file flushed to disk, so that figures from a busy machine can
// still be compared: only ratios taken in one run mean anything.
//
//   store_bench [--dir DIR] [--small N] [--large N] [--repetitions R]
//               [--benchmark_*=...]
//
// Builds a bank of N questions (40% carrying a 30 KB picture) for each size,
// runs every operation R times, prints each operation's median, its ratio to
// the file copy, the large-to-small ratio, and the peak resident memory. It
// works in a fresh folder of its own inside DIR and removes only that.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/command_line.h"
#include "bench/scratch_dir.h"
#include "store/record_store.h"
#include "store/tables.h"

namespace {

using store::Bytes;
using store::Condition;
using store::RecordStore;
using store::Value;
namespace field = store::tables::field;

constexpr double kPictureShare = 0.4;
constexpr std::size_t kPictureBytes = 30 * 1024;
constexpr int kCategories = 10;

constexpr std::string_view kProgram = "store_bench";
constexpr std::string_view kSmallOption = "small";
constexpr std::string_view kLargeOption = "large";

struct Options {
    std::filesystem::path dir = std::filesystem::temp_directory_path();
    int small = 2000;
    int large = 20000;
    int repetitions = 5;
};

bench::Command command(Options& options) {
    return {kProgram,
            "Times the record store on a small and a large bank, as ratios to a plain copy\n"
            "of the bank file flushed to disk.",
            {bench::dirOption(options.dir),
             {kSmallOption, "N", "questions in the small bank", &options.small, 1,
              bench::kMaxQuestions},
             {kLargeOption, "N", "questions in the large bank", &options.large, 1,
              bench::kMaxQuestions},
             bench::repetitionsOption(options.repetitions)}};
}

std::string bankName(int size) {
    return "bank" + std::to_string(size);
}

// Stops the benchmark when a store operation it needs failed: a time for
// work that was not done means nothing. Whether it worked.
bool worked(benchmark::State& state, bool ok) {
    if (!ok)
        state.SkipWithError("a store operation failed");
    return ok;
}

// A bank like a school's, with incompressible picture bytes as real photos are.
bool buildBank(RecordStore& store, int size) {
    const auto name = bankName(size);
    if (!store.createTable(name, store::tables::bankLayout()) || !store.openTable(name))
        return false;
    std::mt19937 random(size);
    Bytes picture(kPictureBytes);
    store::Transaction transaction(store);
    for (int i = 1; i <= size; ++i) {
        Bytes bytes;
        if (std::uniform_real_distribution<>(0, 1)(random) < kPictureShare) {
            for (auto& b : picture)
                b = static_cast<std::uint8_t>(random());
            bytes = picture;
        }
        const bool trueFalse = i % 5 < 2;
        if (!store.appendRecord(
                {i, "第" + std::to_string(i) + "题：驾驶机动车遇到这种情况应当怎样做？", "",
                 trueFalse ? "B" : "C", std::move(bytes),
                 trueFalse ? store::tables::kTrueFalse : store::tables::kChoice, 0,
                 (i - 1) % kCategories + 1}))
            return false;
    }
    const bool committed = transaction.commit();
    store.closeAllTables();
    return committed;
}

std::vector<Value> readAllFields(RecordStore& store) {
    std::vector<Value> values;
    for (const auto& f : store.fields())
        values.push_back(store.readField(f.name));
    return values;
}

void fileCopy(benchmark::State& state, const std::filesystem::path& dir, int size) {
    RecordStore store(dir);
    for (auto _ : state)
        bench::plainFileCopy(store.tablePath(bankName(size)), dir / "plain-copy.db");
}

void stepThrough(benchmark::State& state, const std::filesystem::path& dir, int size) {
    RecordStore store(dir);
    for (auto _ : state) {
        if (!worked(state, store.openTable(bankName(size))))
            break;
        std::size_t bytes = 0;
        for (store.goFirst(); !store.atEnd(); store.skip())
            for (const auto& value : readAllFields(store))
                bytes += value.bytes().size();
        benchmark::DoNotOptimize(bytes);
        store.closeAllTables();
    }
}

void copyRecords(benchmark::State& state, const std::filesystem::path& dir, int size) {
    RecordStore store(dir);
    if (!worked(state, store.openTable(bankName(size))))
        return;
    for (auto _ : state)
        if (!worked(state, store.copyRecords("copy")))
            break;
}

// What a shuffle does: record by record, in a random order of record numbers.
void shuffleAppend(benchmark::State& state, const std::filesystem::path& dir, int size) {
    RecordStore store(dir);
    const auto name = bankName(size);
    std::vector<int> order(static_cast<std::size_t>(size));
    std::iota(order.begin(), order.end(), 1);
    std::shuffle(order.begin(), order.end(), std::mt19937(42));
    for (auto _ : state) {
        if (!worked(state, store.openTable(name) && store.copyStructure("shuffled") &&
                               store.openTable("shuffled")))
            break;
        store::Transaction transaction(store);
        bool appended = true;
        for (int number : order) {
            appended = store.selectTable(name) && store.goTo(number);
            auto values = readAllFields(store);
            appended = appended && store.selectTable("shuffled") && store.appendRecord(values);
            if (!appended)
                break;
        }
        if (!worked(state, appended && transaction.commit()))
            break;
        store.closeAllTables();
    }
}

void markAndPurgeHalf(benchmark::State& state, const std::filesystem::path& dir, int size) {
    RecordStore store(dir);
    for (auto _ : state) {
        state.PauseTiming();
        if (!worked(state, store.openTable(bankName(size)) && store.copyRecords("purged") &&
                               store.openTable("purged")))
            break;
        state.ResumeTiming();
        store.markDeleted(Condition::field(std::string(field::kCategory),
                                           store::Compare::LessOrEqual, kCategories / 2));
        if (!worked(state, store.purge()))
            break;
        state.PauseTiming();
        store.closeAllTables();
        state.ResumeTiming();
    }
}

void sortInto(benchmark::State& state, const std::filesystem::path& dir, int size) {
    RecordStore store(dir);
    if (!worked(state, store.openTable(bankName(size))))
        return;
    for (auto _ : state)
        if (!worked(state, store.sortInto("sorted", field::kQuestionType)))
            break;
}

using Operation = void (*)(benchmark::State&, const std::filesystem::path&, int);
const std::vector<std::pair<std::string, Operation>>& operations() {
    static const std::vector<std::pair<std::string, Operation>> list = {
        {std::string(bench::kFileCopyLabel), fileCopy},
        {"open+step+read", stepThrough},
        {"copyRecords", copyRecords},
        {"shuffle append", shuffleAppend},
        {"mark+purge half", markAndPurgeHalf},
        {"sortInto", sortInto}};
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    const bench::Command line = command(options);
    bench::Parsed parsed = bench::parseCommandLine(line, argc, argv);
    if (parsed.outcome != bench::Parsed::Outcome::Run)
        return bench::finishWithoutRunning(line, parsed);
    // Equal sizes would build one bank twice over and name every benchmark twice.
    if (options.small >= options.large)
        return bench::refuse(
            line, bench::flag(kSmallOption) + " must be less than " + bench::flag(kLargeOption));
    if (!bench::initializeBenchmarkLibrary(parsed))
        return bench::kBadCommandLine;
    const bench::ScratchDir scratch(options.dir, kProgram);
    if (!scratch.valid())
        return bench::refuse(line, bench::flag(bench::kDirOption) + ": " + scratch.error());
    const std::filesystem::path& dir = scratch.path();

    const std::vector<int> sizes = {options.small, options.large};
    {
        RecordStore store(dir);
        for (int size : sizes)
            if (!buildBank(store, size))
                return bench::refuse(line, "cannot build the banks in " + dir.string());
    }

    for (int size : sizes) {
        for (const auto& [label, operation] : operations()) {
            auto* bench = benchmark::RegisterBenchmark(
                (std::to_string(size) + "/" + label).c_str(),
                [operation = operation, &dir, size](benchmark::State& state) {
                    operation(state, dir, size);
                });
            bench->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(options.repetitions)
                ->ReportAggregatesOnly(true)
                ->UseRealTime();
        }
    }
    bench::MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    const auto median = [&](int size, const std::string& label) {
        return collector.median(std::to_string(size) + "/" + label);
    };
    const std::string copyLabel(bench::kFileCopyLabel);
    std::printf("\n%-18s %12s %12s %12s %12s %12s\n", "operation", "2k ms", "2k x copy", "20k ms",
                "20k x copy", "20k / 2k");
    for (const auto& [label, operation] : operations()) {
        const auto small = median(options.small, label);
        const auto large = median(options.large, label);
        std::printf(
            "%-18s %s %s %s %s %s\n", label.c_str(), bench::cell(small, 12, 1).c_str(),
            bench::cell(bench::ratio(small, median(options.small, copyLabel)), 12, 2).c_str(),
            bench::cell(large, 12, 1).c_str(),
            bench::cell(bench::ratio(large, median(options.large, copyLabel)), 12, 2).c_str(),
            bench::cell(bench::ratio(large, small), 12, 2).c_str());
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("\npeak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
