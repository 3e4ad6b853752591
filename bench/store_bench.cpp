// Speed of the record store's steps on large banks with pictures, as ratios
// to a plain copy of the bank file flushed to disk, so that figures from a
// busy machine can still be compared: only ratios taken in one run mean
// anything.
//
//   store_bench [--dir DIR] [--small N] [--large N] [--largest N] [--today 0|1]
//               [--repetitions R] [--benchmark_*=...]
//
// For each size it builds a bank of N questions, 40% carrying a 30 KB
// picture of incompressible bytes (as photos are), in the current layout
// (pictures kept apart, version 2) and, unless --today 0, in today's layout
// (version 1, each picture in its record). --largest (0: none) adds a third,
// large size. Each of R rounds runs every step once on each bank, each step
// right after a copy of that bank's file, so that the copies see the disk as
// the steps do (a copy taken right after building a bank competes with that
// bank's write-back). Today's layout runs the calls the programs make today;
// the current layout runs the calls the store now offers for the same step.
// It prints each step's median, its ratio to the median copy of the same
// bank, the ratio between the two largest sizes, and the peak resident
// memory. It works in a fresh folder of its own inside DIR and removes only
// that.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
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
using store::Compare;
using store::Condition;
using store::RecordStore;
using store::Value;
namespace tables = store::tables;
namespace field = store::tables::field;

constexpr double kPictureShare = 0.4;
constexpr std::size_t kPictureBytes = 30 * 1024;
constexpr int kCategories = 10;
// The exam examines the first eight categories, ten questions of each; the
// practice sets leave the other two out.
constexpr int kExaminedCategories = 8;
constexpr int kQuestionsPerCategory = 10;
// The drawn questions' mark in 编号.
constexpr int kDrawnMark = 8888;

constexpr std::string_view kProgram = "store_bench";
constexpr std::string_view kSmallOption = "small";
constexpr std::string_view kLargeOption = "large";
constexpr std::string_view kLargestOption = "largest";

struct Options {
    std::filesystem::path dir = std::filesystem::temp_directory_path();
    int small = 2000;
    int large = 20000;
    int largest = 0;
    int today = 1;
    int repetitions = 5;
};

bench::Command command(Options& options) {
    return {
        kProgram,
        "Times the record store's steps on banks with pictures, in the current layout\n"
        "and in today's, as ratios to a plain copy of the bank file flushed to disk.",
        {bench::dirOption(options.dir),
         {kSmallOption, "N", "questions in the small bank", &options.small, 1,
          bench::kMaxQuestions},
         {kLargeOption, "N", "questions in the large bank", &options.large, 1,
          bench::kMaxQuestions},
         {kLargestOption, "N", "questions in a third, largest bank (0: none; 100000 takes long)",
          &options.largest, 0, bench::kMaxQuestions},
         {"today", "0|1", "also time banks of today's layout, pictures in the records",
          &options.today, 0, 1},
         bench::repetitionsOption(options.repetitions)}};
}

// A bank of one size in one layout, and its working tables.
struct Bank {
    int size = 0;
    bool today = false;  // layout version 1, pictures in the records

    std::string layoutLabel() const { return today ? "today" : "new"; }
    std::string name() const { return "bank" + std::to_string(size) + "-" + layoutLabel(); }
    std::string working() const { return name() + "_tmp"; }
    std::string shuffled() const { return name() + "_sj"; }
    std::string paper() const { return name() + "_ks"; }
    std::string targeted() const { return name() + "_ydfs"; }
};

std::string name(std::string_view text) {
    return std::string(text);
}

// A bank like a school's, with incompressible picture bytes. Half the
// questions are known and a third answered, as a set is in the middle of a
// practice, so that a targeted pass has work.
bool buildBank(RecordStore& store, const Bank& bank) {
    const auto table = bank.name();
    const bool created = bank.today ? store.createTable(table, tables::bankLayout())
                                    : store.createTableOfKind(table, tables::kBankKind);
    if (!created || !store.openTable(table))
        return false;
    std::mt19937 random(static_cast<unsigned>(bank.size));
    Bytes picture(kPictureBytes);
    store::Transaction transaction(store);
    for (int i = 1; i <= bank.size; ++i) {
        Bytes bytes;
        if (std::uniform_real_distribution<>(0, 1)(random) < kPictureShare) {
            for (auto& b : picture)
                b = static_cast<std::uint8_t>(random());
            bytes = picture;
        }
        const bool trueFalse = i % 5 < 2;
        if (!store.appendRecord(
                {i, "第" + std::to_string(i) + "题：驾驶机动车遇到这种情况应当怎样做？",
                 i % 3 == 0 ? "A" : "", trueFalse ? "B" : "C", std::move(bytes),
                 trueFalse ? tables::kTrueFalse : tables::kChoice, i % 2,
                 (i - 1) % kCategories + 1}))
            return false;
    }
    const bool committed = transaction.commit();
    store.closeAllTables();
    return committed;
}

std::vector<std::int64_t> shuffledNumbers(std::int64_t count, unsigned seed) {
    std::vector<std::int64_t> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 1);
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    return order;
}

// ---- The client's steps ----

// jiaxiao_tmp: a copy of the whole bank. Leaves it open and current.
bool workingCopy(RecordStore& store, const Bank& bank) {
    store.closeAllTables();
    return store.openTable(bank.name()) && store.copyRecords(bank.working()) &&
           store.openTable(bank.working());
}

// The working copy without the categories the exam does not examine.
bool practiceSet(RecordStore& store, const Bank& bank) {
    if (!workingCopy(store, bank))
        return false;
    store.markDeleted(
        Condition::field(name(field::kCategory), Compare::Greater, kExaminedCategories));
    return store.purge();
}

// Opens the practice set, making it first when an earlier step did not.
bool openPracticeSet(RecordStore& store, const Bank& bank) {
    store.closeAllTables();
    return store.openTable(bank.working()) || practiceSet(store, bank);
}

// jiaxiao_sj: the current table's records numbered `numbers`, in that
// order, 编号 set by `serial`. Today the programs read each record and append
// it; now the store copies them in that order, pictures by reference.
template <typename Serial>
bool writeInOrder(RecordStore& store, const Bank& bank, const std::vector<std::int64_t>& numbers,
                  Serial serial, bool numbered) {
    const std::string from = store.currentTableName();
    if (!bank.today) {
        if (numbered)
            return store.copyInOrder(bank.shuffled(), numbers, field::kSerial);
        return store.copyInOrder(bank.shuffled(), numbers, {}, {{name(field::kSerial), serial(0)}});
    }
    const auto fields = store.fields();
    if (!store.copyStructure(bank.shuffled()) || !store.openTable(bank.shuffled()))
        return false;
    store::Transaction transaction(store);
    std::vector<Value> values;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (!store.selectTable(from) || !store.goTo(numbers[i]))
            return false;
        values.clear();
        for (const auto& f : fields)
            values.push_back(f.name == field::kSerial ? Value(serial(static_cast<double>(i + 1)))
                                                      : store.readField(f.name));
        if (!store.selectTable(bank.shuffled()) || !store.appendRecord(values))
            return false;
    }
    return transaction.commit() && store.selectTable(from);
}

bool shuffle(RecordStore& store, const Bank& bank) {
    const auto order = shuffledNumbers(store.recordCount(), 42);
    return writeInOrder(
        store, bank, order, [](double position) { return position; }, true);
}

// The exam paper: the working copy, then for each examined category the
// first questions of it in a shuffled order, sorted by 题型 into jiaxiao_ks.
bool examDraw(RecordStore& store, const Bank& bank) {
    if (!workingCopy(store, bank))
        return false;
    std::vector<Condition> inCategory;
    for (int category = 1; category <= kExaminedCategories; ++category)
        inCategory.push_back(Condition::fieldEquals(name(field::kCategory), category));
    const auto available = store.countEach(inCategory);
    std::map<int, std::int64_t> needed;
    std::int64_t remaining = 0;
    for (int category = 1; category <= kExaminedCategories; ++category) {
        needed[category] = std::min<std::int64_t>(
            kQuestionsPerCategory, available[static_cast<std::size_t>(category - 1)]);
        remaining += needed[category];
    }
    std::vector<std::int64_t> drawn;
    for (const auto number : shuffledNumbers(store.recordCount(), 7)) {
        if (remaining == 0)
            break;
        if (!store.goTo(number))
            return false;
        const auto category = store.readInt16(field::kCategory);
        if (auto it = needed.find(category); it != needed.end() && it->second > 0) {
            --it->second;
            --remaining;
            drawn.push_back(number);
        }
    }
    return writeInOrder(
               store, bank, drawn, [](double) { return static_cast<double>(kDrawnMark); }, false) &&
           store.openTable(bank.shuffled()) && store.sortInto(bank.paper(), field::kQuestionType);
}

// jiaxiao_ydfs: a copy of the practice set.
bool targetedSet(RecordStore& store, const Bank& bank) {
    return store.selectTable(bank.working()) && store.copyRecords(bank.targeted());
}

// One pass of the targeted practice: the known questions go and the answers
// are cleared, in one transaction.
bool targetedPass(RecordStore& store, const Bank& bank) {
    if (!store.openTable(bank.targeted()))
        return false;
    store::Transaction transaction(store);
    store.markDeleted(Condition::fieldEquals(name(field::kKnown), 1));
    return store.purge() && store.writeFields(true, {{name(field::kAnswer), std::string()}}) &&
           transaction.commit();
}

// ---- The editor's steps, on the bank itself ----
//
// Each insertion is undone by the deletion after it, so a round leaves the
// bank's records as they were.

bool renumbered(RecordStore& store) {
    return store.numberRecords(field::kSerial);
}

bool insertAfter(RecordStore& store, std::int64_t after) {
    store::Transaction transaction(store);
    return store.insertRecord(after, {Value(static_cast<double>(after + 1))}) &&
           renumbered(store) && transaction.commit();
}

bool deleteNumber(RecordStore& store, std::int64_t number) {
    store::Transaction transaction(store);
    return store.removeWhere(Condition::recordNumber(Compare::Equal, number)) &&
           renumbered(store) && transaction.commit();
}

std::int64_t middleOf(const Bank& bank) {
    return bank.size / 2;
}

// ---- Running them ----

using Step = std::function<bool(benchmark::State&, RecordStore&, const Bank&)>;

// Times `body` once per iteration; `setUp` runs untimed before it.
Step timed(std::function<bool(RecordStore&, const Bank&)> body,
           std::function<bool(RecordStore&, const Bank&)> setUp = nullptr,
           std::function<bool(RecordStore&, const Bank&)> tearDown = nullptr) {
    return [body = std::move(body), setUp = std::move(setUp), tearDown = std::move(tearDown)](
               benchmark::State& state, RecordStore& store, const Bank& bank) {
        for (auto _ : state) {
            state.PauseTiming();
            const bool ready = !setUp || setUp(store, bank);
            state.ResumeTiming();
            if (!ready || !body(store, bank))
                return false;
            state.PauseTiming();
            const bool tidy = !tearDown || tearDown(store, bank);
            state.ResumeTiming();
            if (!tidy)
                return false;
        }
        return true;
    };
}

bool openBank(RecordStore& store, const Bank& bank) {
    store.closeAllTables();
    return store.openTable(bank.name());
}

const std::vector<std::pair<std::string, Step>>& steps() {
    static const std::vector<std::pair<std::string, Step>> list = {
        {"working copy", timed(workingCopy)},
        {"exam draw", timed(examDraw)},
        {"practice set", timed(practiceSet)},
        {"shuffle", timed(shuffle, openPracticeSet)},
        {"targeted set", timed(targetedSet, openPracticeSet)},
        {"targeted pass", timed(targetedPass,
                                [](RecordStore& store, const Bank& bank) {
                                    store.closeAllTables();
                                    return store.openTable(bank.targeted()) ||
                                           (openPracticeSet(store, bank) &&
                                            targetedSet(store, bank));
                                })},
        {"renumber", timed([](RecordStore& store, const Bank&) { return renumbered(store); },
                           // The numbers of every record but the new first one are one off.
                           [](RecordStore& store, const Bank& bank) {
                               return openBank(store, bank) && store.insertRecord(0, {Value(0)});
                           },
                           [](RecordStore& store, const Bank&) { return deleteNumber(store, 1); })},
        {"insert near start",
         timed([](RecordStore& store, const Bank&) { return insertAfter(store, 1); }, openBank)},
        {"delete near start",
         timed([](RecordStore& store, const Bank&) { return deleteNumber(store, 2); }, openBank)},
        {"insert mid-bank",
         timed([](RecordStore& store,
                  const Bank& bank) { return insertAfter(store, middleOf(bank)); },
               openBank)},
        {"delete mid-bank",
         timed([](RecordStore& store,
                  const Bank& bank) { return deleteNumber(store, middleOf(bank) + 1); },
               openBank)},
    };
    return list;
}

std::string benchmarkName(const Bank& bank, const std::string& step) {
    return std::to_string(bank.size) + "/" + bank.layoutLabel() + "/" + step;
}

std::string sizeLabel(int size) {
    return size % 1000 == 0 ? std::to_string(size / 1000) + "k" : std::to_string(size);
}

// One table per layout: each step's median and its ratio to the copy of the
// same bank, for each size, then the two largest sizes' ratio.
void printTable(const bench::MedianCollector& collector, const std::vector<int>& sizes,
                bool today) {
    std::printf("\n%s\n", today
                              ? "Today's layout (version 1, pictures in the records), today's calls"
                              : "Current layout (version 2, pictures apart), the store's calls");
    std::printf("%-20s", "step");
    for (int size : sizes)
        std::printf(" %10s %10s", (sizeLabel(size) + " ms").c_str(),
                    (sizeLabel(size) + " x copy").c_str());
    const std::string growth = sizeLabel(sizes.back()) + " / " + sizeLabel(sizes[sizes.size() - 2]);
    std::printf(" %12s\n", growth.c_str());
    std::vector<std::string> labels = {std::string(bench::kFileCopyLabel)};
    for (const auto& [label, step] : steps())
        labels.push_back(label);
    for (const auto& label : labels) {
        std::printf("%-20s", label.c_str());
        std::vector<std::optional<double>> medians;
        for (int size : sizes) {
            const Bank bank{size, today};
            const auto median = collector.median(benchmarkName(bank, label));
            const auto copy =
                collector.median(benchmarkName(bank, std::string(bench::kFileCopyLabel)));
            medians.push_back(median);
            std::printf(" %s %s", bench::cell(median, 10, 1).c_str(),
                        bench::cell(bench::ratio(median, copy), 10, 3).c_str());
        }
        std::printf(
            " %s\n",
            bench::cell(bench::ratio(medians.back(), medians[medians.size() - 2]), 12, 2).c_str());
    }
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
    if (options.largest != 0 && options.largest <= options.large)
        return bench::refuse(line, bench::flag(kLargestOption) + " must be 0 or more than " +
                                       bench::flag(kLargeOption));
    if (!bench::initializeBenchmarkLibrary(parsed))
        return bench::kBadCommandLine;
    const bench::ScratchDir scratch(options.dir, kProgram);
    if (!scratch.valid())
        return bench::refuse(line, bench::flag(bench::kDirOption) + ": " + scratch.error());
    const std::filesystem::path& dir = scratch.path();

    std::vector<int> sizes = {options.small, options.large};
    if (options.largest)
        sizes.push_back(options.largest);
    std::vector<Bank> banks;
    for (int size : sizes) {
        banks.push_back({size, false});
        if (options.today)
            banks.push_back({size, true});
    }
    {
        RecordStore store(dir);
        for (const auto& bank : banks)
            if (!buildBank(store, bank))
                return bench::refuse(line, "cannot build the banks in " + dir.string());
    }
    // What the banks' building left to write back goes before any figure.
    ::sync();

    RecordStore store(dir);
    const auto copyStep = [&dir](benchmark::State& state, RecordStore& s, const Bank& bank) {
        for (auto _ : state)
            bench::plainFileCopy(s.tablePath(bank.name()), dir / "plain-copy.db");
        return true;
    };
    auto add = [&](const Bank& bank, const std::string& label, Step step) {
        benchmark::RegisterBenchmark(
            benchmarkName(bank, label).c_str(),
            [step = std::move(step), &store, bank](benchmark::State& state) {
                if (!step(state, store, bank))
                    state.SkipWithError("a store operation failed");
            })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    };
    // Round by round, each step right after a copy of its bank.
    for (int round = 0; round < options.repetitions; ++round)
        for (const auto& bank : banks)
            for (const auto& [label, step] : steps()) {
                add(bank, std::string(bench::kFileCopyLabel), copyStep);
                add(bank, label, step);
            }
    bench::MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    printTable(collector, sizes, false);
    if (options.today)
        printTable(collector, sizes, true);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("\npeak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
