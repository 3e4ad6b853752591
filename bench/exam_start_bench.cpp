// How long a candidate waits between confirming a mock exam and seeing its
// first question: copying the bank, shuffling it, drawing the paper by the
// scheme, sorting it, building the answer grid and showing question 1. Each
// bank's figure is printed beside a plain copy of that bank's file flushed to
// disk in the same run; only that ratio is comparable between machines.
//
//   exam_start_bench [--data DIR] [--repetitions R] [--benchmark_*=...]
//
// Banks: the demo car bank (built from DIR, the data sources) and synthetic
// banks of 2,000 and 20,000 questions, 40% with a 30 KB picture.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/command_line.h"
#include "client/logic/modes.h"
#include "client/logic/run_state.h"
#include "client/windows/main_window.h"
#include "platform/fake_platform.h"
#include "store/record_store.h"
#include "store/tables.h"
#include "tools/programdata.h"
#include "tools/synthbank.h"

namespace {

namespace tables = store::tables;

struct Bank {
    std::string label;
    int syntheticCount = 0;  // 0: the demo bank
};

constexpr std::string_view kProgram = "exam_start_bench";
constexpr char kCopy[] = "copy";
constexpr char kExamStart[] = "exam start";

std::filesystem::path g_dataDir = EXAM_BENCH_DATA_DIR;
int g_repetitions = 5;

bench::Command command() {
    return {kProgram,
            "Times confirming a mock exam up to its first question on the demo bank and on\n"
            "synthetic banks of 2,000 and 20,000 questions, as ratios to a plain copy of\n"
            "each bank file.",
            {{"data", "DIR", "the sources of the demo tables", &g_dataDir},
             bench::repetitionsOption(g_repetitions)}};
}

// A program directory with the demo tables, the car bank replaced by a
// synthetic one of `count` questions unless count is 0.
bool makeProgramDir(const QString& dir, int count) {
    if (!tools::makeProgramData(QString::fromStdString(g_dataDir.string()), dir, true).ok)
        return false;
    if (count == 0)
        return true;
    std::string error;
    tools::SyntheticBank bank{.directory = dir.toStdString(),
                              .name = std::string(tables::kCarBank),
                              .count = count,
                              .replace = true};
    return tools::writeSyntheticBank(bank, error);
}

void plainCopy(benchmark::State& state, const QString& dir) {
    const auto from = store::RecordStore(dir.toStdString()).tablePath(tables::kCarBank);
    const auto to = from.parent_path() / "plain-copy.db";
    for (auto _ : state)
        bench::plainFileCopy(from, to);
}

void examStart(benchmark::State& state, const QString& dir) {
    platform::FakePlatform fake;
    client::RunState run;
    run.programDir = dir.toStdString();
    run.candidateClass = std::string(tables::licenceClassGroups().front());
    run.bankFile = std::string(tables::kCarBank);
    store::RecordStore store(dir.toStdString());
    client::MainWindow window(run, store, fake.platform(), [] {});
    if (!window.start()) {
        state.SkipWithError("start-up failed");
        return;
    }
    window.resize(1280, 1024);
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // The fake message box confirms; the first question is on screen
        // when the start returns.
        window.onToolbarClick(client::ToolbarAction::Exam);
        state.PauseTiming();
        if (run.sessionMode != client::SessionMode::Exam)
            state.SkipWithError("the exam did not start");
        window.resetToIdle();
        state.ResumeTiming();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const bench::Command line = command();
    bench::Parsed parsed = bench::parseCommandLine(line, argc, argv);
    if (parsed.outcome != bench::Parsed::Outcome::Run)
        return bench::finishWithoutRunning(line, parsed);
    if (!bench::initializeBenchmarkLibrary(parsed))
        return bench::kBadCommandLine;
    const std::vector<Bank> banks = {{"demo", 0}, {"2000", 2000}, {"20000", 20000}};
    std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    for (const Bank& bank : banks) {
        dirs.push_back(std::make_unique<QTemporaryDir>());
        const QString dir = dirs.back()->path();
        if (!makeProgramDir(dir, bank.syntheticCount)) {
            std::fprintf(stderr, "%.*s: cannot build the %s program directory\n",
                         static_cast<int>(kProgram.size()), kProgram.data(), bank.label.c_str());
            return 1;
        }
        using Measure = void (*)(benchmark::State&, const QString&);
        const std::pair<const char*, Measure> measures[] = {{kCopy, plainCopy},
                                                            {kExamStart, examStart}};
        for (const auto& [name, run] : measures) {
            benchmark::RegisterBenchmark(
                (bank.label + "/" + name).c_str(),
                [run = run, dir](benchmark::State& state) { run(state, dir); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(g_repetitions)
                ->ReportAggregatesOnly(true)
                ->UseRealTime();
        }
    }
    bench::MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::printf("\n%-8s %14s %14s %10s\n", "bank", "copy ms", "exam start ms", "x copy");
    for (const Bank& bank : banks) {
        const auto copy = collector.median(bank.label + "/" + kCopy);
        const auto start = collector.median(bank.label + "/" + kExamStart);
        std::printf("%-8s %s %s %s\n", bank.label.c_str(), bench::cell(copy, 14, 1).c_str(),
                    bench::cell(start, 14, 1).c_str(),
                    bench::cell(bench::ratio(start, copy), 10, 2).c_str());
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("\npeak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
