// Speed of the record store on large banks, measured against a plain copy
// of the bank file flushed to disk, so that figures from a busy machine can
// still be compared: only ratios taken in one run mean anything.
//
//   store_bench [--dir DIR] [--small N] [--large N] [--repetitions R]
//
// Builds a bank of N questions (40% carrying a 30 KB picture) for each size,
// runs every operation R times, prints each operation's median, its ratio to
// the file copy, the large-to-small ratio, and the peak resident memory.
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

struct Options {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "store-bench";
    int small = 2000;
    int large = 20000;
    int repetitions = 5;
};

std::string bankName(int size) {
    return "bank" + std::to_string(size);
}

// A bank like a school's, with incompressible picture bytes as real photos are.
void buildBank(RecordStore& store, int size) {
    const auto name = bankName(size);
    store.createTable(name, store::tables::bankLayout());
    store.openTable(name);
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
        store.appendRecord({i, "第" + std::to_string(i) + "题：驾驶机动车遇到这种情况应当怎样做？",
                            "", trueFalse ? "B" : "C", std::move(bytes),
                            trueFalse ? store::tables::kTrueFalse : store::tables::kChoice, 0,
                            (i - 1) % kCategories + 1});
    }
    transaction.commit();
    store.closeAllTables();
}

std::vector<Value> readAllFields(RecordStore& store) {
    std::vector<Value> values;
    for (const auto& f : store.fields())
        values.push_back(store.readField(f.name));
    return values;
}

void fileCopy(benchmark::State& state, const Options& options, int size) {
    RecordStore store(options.dir);
    for (auto _ : state)
        bench::plainFileCopy(store.tablePath(bankName(size)), options.dir / "plain-copy.db");
}

void stepThrough(benchmark::State& state, const Options& options, int size) {
    RecordStore store(options.dir);
    for (auto _ : state) {
        store.openTable(bankName(size));
        std::size_t bytes = 0;
        for (store.goFirst(); !store.atEnd(); store.skip())
            for (const auto& value : readAllFields(store))
                bytes += value.bytes().size();
        benchmark::DoNotOptimize(bytes);
        store.closeAllTables();
    }
}

void copyRecords(benchmark::State& state, const Options& options, int size) {
    RecordStore store(options.dir);
    store.openTable(bankName(size));
    for (auto _ : state)
        store.copyRecords("copy");
}

// What a shuffle does: record by record, in a random order of record numbers.
void shuffleAppend(benchmark::State& state, const Options& options, int size) {
    RecordStore store(options.dir);
    const auto name = bankName(size);
    std::vector<int> order(static_cast<std::size_t>(size));
    std::iota(order.begin(), order.end(), 1);
    std::shuffle(order.begin(), order.end(), std::mt19937(42));
    for (auto _ : state) {
        store.openTable(name);
        store.copyStructure("shuffled");
        store.openTable("shuffled");
        store::Transaction transaction(store);
        for (int number : order) {
            store.selectTable(name);
            store.goTo(number);
            auto values = readAllFields(store);
            store.selectTable("shuffled");
            store.appendRecord(values);
        }
        transaction.commit();
        store.closeAllTables();
    }
}

void markAndPurgeHalf(benchmark::State& state, const Options& options, int size) {
    RecordStore store(options.dir);
    for (auto _ : state) {
        state.PauseTiming();
        store.openTable(bankName(size));
        store.copyRecords("purged");
        store.openTable("purged");
        state.ResumeTiming();
        store.markDeleted(Condition::field(std::string(field::kCategory),
                                           store::Compare::LessOrEqual, kCategories / 2));
        store.purge();
        state.PauseTiming();
        store.closeAllTables();
        state.ResumeTiming();
    }
}

void sortInto(benchmark::State& state, const Options& options, int size) {
    RecordStore store(options.dir);
    store.openTable(bankName(size));
    for (auto _ : state)
        store.sortInto("sorted", field::kQuestionType);
}

using Operation = void (*)(benchmark::State&, const Options&, int);
const std::vector<std::pair<std::string, Operation>>& operations() {
    static const std::vector<std::pair<std::string, Operation>> list = {
        {"file copy+fsync", fileCopy},         {"open+step+read", stepThrough},
        {"copyRecords", copyRecords},          {"shuffle append", shuffleAppend},
        {"mark+purge half", markAndPurgeHalf}, {"sortInto", sortInto}};
    return list;
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--dir")
            options.dir = argv[i + 1];
        if (flag == "--small")
            options.small = std::stoi(argv[i + 1]);
        if (flag == "--large")
            options.large = std::stoi(argv[i + 1]);
        if (flag == "--repetitions")
            options.repetitions = std::stoi(argv[i + 1]);
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    std::filesystem::remove_all(options.dir);
    std::filesystem::create_directories(options.dir);
    const std::vector<int> sizes = {options.small, options.large};
    {
        RecordStore store(options.dir);
        for (int size : sizes)
            buildBank(store, size);
    }

    for (int size : sizes) {
        for (const auto& [label, operation] : operations()) {
            auto* bench = benchmark::RegisterBenchmark(
                (std::to_string(size) + "/" + label).c_str(),
                [operation = operation, &options, size](benchmark::State& state) {
                    operation(state, options, size);
                });
            bench->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(options.repetitions)
                ->ReportAggregatesOnly(true)
                ->UseRealTime();
        }
    }
    int benchArgc = 1;
    benchmark::Initialize(&benchArgc, argv);
    bench::MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::printf("\n%-18s %12s %12s %12s %12s %12s\n", "operation", "2k ms", "2k x copy", "20k ms",
                "20k x copy", "20k / 2k");
    for (const auto& [label, operation] : operations()) {
        const double small = collector.medians[std::to_string(options.small) + "/" + label];
        const double large = collector.medians[std::to_string(options.large) + "/" + label];
        const double smallCopy =
            collector.medians[std::to_string(options.small) + "/file copy+fsync"];
        const double largeCopy =
            collector.medians[std::to_string(options.large) + "/file copy+fsync"];
        std::printf("%-18s %12.1f %12.2f %12.1f %12.2f %12.2f\n", label.c_str(), small,
                    small / smallCopy, large, large / largeCopy, large / small);
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("\npeak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    std::filesystem::remove_all(options.dir);
    return 0;
}
