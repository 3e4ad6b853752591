// How long the exam client takes to put a question on screen and take an
// answer, on a 2,000-question session table where 40% of the questions carry
// a 30 KB picture: moving to the next question (showQuestion), answering it
// (write, sound, showQuestion again, grid cell), and painting the window.
//
//   client_bench [--questions N] [--repetitions R] [--benchmark_*=...]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "bench/bench_support.h"
#include "bench/command_line.h"
#include "bench/step_table.h"
#include "client/logic/modes.h"
#include "client/logic/run_state.h"
#include "client/windows/main_window.h"
#include "platform/fake_platform.h"
#include "store/record_store.h"
#include "store/tables.h"
#include "tools/synthbank.h"

namespace {

namespace tables = store::tables;
constexpr std::string_view kSession = "session";
constexpr std::string_view kClass = "C1 C2 C3 C4";

constexpr std::string_view kProgram = "client_bench";
// Answering wraps round to the first question, so a session needs two.
constexpr int kMinQuestions = 2;

int g_questions = 2000;
int g_repetitions = 5;

bench::Command command() {
    return {kProgram,
            "Times the exam client's next question, answer and repaint on a session table\n"
            "with pictures, in milliseconds per question.",
            {{"questions", "N", "questions in the session table", &g_questions, kMinQuestions,
              bench::kMaxQuestions},
             bench::repetitionsOption(g_repetitions)}};
}

// A program directory with what start-up reads, and the session table.
bool prepare(const std::filesystem::path& dir) {
    store::RecordStore store(dir);
    std::vector<store::Value> parameters = {"基准驾校", 90, 5, 45, "否", "是", "1"};
    for (int code : tables::defaultHotkeyCodes())
        parameters.emplace_back(code);
    if (!store.createTable(tables::kSysPara, tables::sysParaLayout(), tables::kAccessPassword) ||
        !store.openTable(tables::kSysPara, tables::kAccessPassword) ||
        !store.appendRecord(parameters))
        return false;
    if (!store.createTable(tables::kExamScheme, tables::examSchemeLayout()) ||
        !store.openTable(tables::kExamScheme) || !store.appendRecord({1, std::string(kClass), 10}))
        return false;
    std::string error;
    tools::SyntheticBank bank{
        .directory = dir, .name = std::string(kSession), .count = g_questions};
    if (!tools::writeSyntheticBank(bank, error))
        return false;
    store.closeAllTables();
    return store.openTable(kSession) && store.copyRecords(tables::kCarBank);
}

void showAndAnswer(benchmark::State& state) {
    QTemporaryDir dir;
    if (!prepare(dir.path().toStdString())) {
        state.SkipWithError("could not build the session table");
        return;
    }
    platform::FakePlatform fake;
    client::RunState run;
    run.candidateClass = kClass;
    run.bankFile = std::string(tables::kCarBank);
    run.programDir = dir.path().toStdString();
    store::RecordStore store(dir.path().toStdString());
    client::MainWindow window(run, store, fake.platform(), [] {});
    window.start();
    window.resize(1280, 1024);
    window.show();
    if (!store.openTable(kSession)) {
        state.SkipWithError("could not open the session table");
        return;
    }
    run.sessionMode = client::SessionMode::Sequential;
    window.resetAnswerControls();
    window.buildAnswerGrid();
    window.showQuestion();
    QCoreApplication::processEvents();

    int answered = 0;
    for (auto _ : state) {
        if (++answered == g_questions) {  // wrap round to the first question
            state.PauseTiming();
            window.onSliderMoved(1);
            answered = 1;
            state.ResumeTiming();
        }
        window.nextQuestion();
        window.answer(answered % 2 ? client::AnswerButton::B : client::AnswerButton::C);
        // What the event loop would do next: paint what changed.
        QCoreApplication::processEvents();
    }
    state.SetLabel("per question: next + answer + paint");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const bench::Command line = command();
    if (const auto ended = bench::startRun(line, argc, argv))
        return *ended;
    benchmark::RegisterBenchmark("showAndAnswer", showAndAnswer)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(500)
        ->Repetitions(g_repetitions)
        ->ReportAggregatesOnly(true);
    benchmark::RunSpecifiedBenchmarks();
    if (const auto peak = bench::peakMemoryMb())
        std::printf("\npeak resident memory: %.1f MB\n", *peak);
    return 0;
}
