// How long the exam client's table steps take with the real main window, at
// several bank sizes, each beside a plain copy of the bank file flushed to
// disk right before it (only that ratio compares between machines): the
// sign-in up to the idle main window, the three practice starts, the next
// pass of targeted practice, and the exam start, each up to its first
// question painted.
//
//   client_steps_bench [--dir DIR] [--small N] [--large N] [--largest N]
//                      [--repetitions R] [--data DIR] [--layout 1|2]
//                      [--benchmark_*=...]
//
// Each bank is the demo program directory (built from the data sources) with
// its car bank replaced by a synthetic one, 40% of its questions with a
// 30 KB picture, converted to the layout that keeps pictures apart unless
// --layout 1. --largest 0 leaves the largest bank out.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bank_layout.h"
#include "bench/command_line.h"
#include "bench/scratch_dir.h"
#include "bench/step_table.h"
#include "client/logic/modes.h"
#include "client/logic/run_state.h"
#include "client/windows/main_window.h"
#include "platform/fake_platform.h"
#include "store/record_store.h"
#include "store/tables.h"

namespace {

namespace tables = store::tables;

constexpr std::string_view kProgram = "client_steps_bench";
// A targeted pass follows this many answers of the pass before.
constexpr int kAnsweredBeforePass = 50;
// The steps must stay within this share of a copy of the bank file once
// pictures are kept out of the records, from this many questions on.
constexpr double kRatioTarget = 0.2;
constexpr int kRatioTargetFrom = 20000;

struct Options {
    std::filesystem::path dir = std::filesystem::temp_directory_path();
    std::filesystem::path data = CLIENT_STEPS_BENCH_DATA_DIR;
    int small = 2000;
    int large = 20000;
    int largest = 100000;
    int repetitions = 5;
    int layout = bench::kPicturesApart;
};
Options g_options;

bench::Command command() {
    return {
        kProgram,
        "Times the exam client's sign-in, practice starts, targeted pass and exam start\n"
        "on banks of three sizes with pictures, beside a plain copy of the bank file.",
        {bench::dirOption(g_options.dir),
         {"data", "DIR", "the sources of the demo tables", &g_options.data},
         {"small", "N", "questions in the smallest bank", &g_options.small, 1,
          bench::kMaxQuestions},
         {"large", "N", "questions in the middle bank", &g_options.large, 1, bench::kMaxQuestions},
         {"largest", "N", "questions in the largest bank (0: none)", &g_options.largest, 0,
          bench::kMaxQuestions},
         bench::repetitionsOption(g_options.repetitions),
         bench::layoutOption(g_options.layout)}};
}

// One program directory and the client working on it.
class ClientBank {
public:
    ClientBank(std::filesystem::path dir, int questions)
        : m_dir(std::move(dir)), m_questions(questions) {}

    bool build(std::string& error) {
        return bench::buildProgramDir(m_dir, g_options.data, tables::kCarBank, m_questions,
                                      g_options.layout, error);
    }

    std::filesystem::path bankFile() const {
        return store::RecordStore(m_dir).tablePath(tables::kCarBank);
    }
    std::filesystem::path copyFile() const { return m_dir / "plain-copy.db"; }

    // Sign-in: the main window made, started and painted idle.
    void signIn(benchmark::State& state) {
        for (auto _ : state) {
            auto session = std::make_unique<Session>(m_dir);
            state.PauseTiming();
            if (!session->started())
                state.SkipWithError("start-up failed");
            session.reset();
            state.ResumeTiming();
        }
    }

    // A toolbar action on the idle window, up to its first question painted.
    void start(benchmark::State& state, client::ToolbarAction action,
               client::SessionMode expected) {
        Session& session = window(state);
        if (!session.started())
            return;
        for (auto _ : state) {
            session.window.onToolbarClick(action);
            QCoreApplication::processEvents();
            state.PauseTiming();
            if (session.run.sessionMode != expected)
                state.SkipWithError("the session did not start");
            session.window.resetToIdle();
            state.ResumeTiming();
        }
    }

    // The next pass of targeted practice after some answers of the pass before.
    void targetedPass(benchmark::State& state) {
        Session& session = window(state);
        if (!session.started())
            return;
        for (auto _ : state) {
            state.PauseTiming();
            session.window.onToolbarClick(client::ToolbarAction::TargetedPractice);
            for (int i = 0; i < kAnsweredBeforePass; ++i) {
                session.window.answer(i % 2 ? client::AnswerButton::A : client::AnswerButton::B);
                session.window.nextQuestion();
            }
            QCoreApplication::processEvents();
            state.ResumeTiming();
            session.window.onToolbarClick(client::ToolbarAction::TargetedPractice);
            QCoreApplication::processEvents();
            state.PauseTiming();
            if (session.run.sessionMode != client::SessionMode::Targeted)
                state.SkipWithError("the pass did not start");
            session.window.resetToIdle();
            state.ResumeTiming();
        }
    }

private:
    struct Session {
        explicit Session(const std::filesystem::path& dir)
            : run{.programDir = dir.string(),
                  .candidateClass = std::string(tables::licenceClassGroups().front()),
                  .bankFile = std::string(tables::kCarBank)},
              store(dir),
              window(run, store, fake.platform(), [] {}) {
            if (!window.start())
                return;
            window.resize(1280, 1024);
            window.show();
            QCoreApplication::processEvents();
            m_started = true;
        }
        bool started() const { return m_started; }

        platform::FakePlatform fake;
        client::RunState run;
        store::RecordStore store;
        client::MainWindow window;

    private:
        bool m_started = false;
    };

    Session& window(benchmark::State& state) {
        if (!m_session)
            m_session = std::make_unique<Session>(m_dir);
        if (!m_session->started())
            state.SkipWithError("start-up failed");
        return *m_session;
    }

    std::filesystem::path m_dir;
    int m_questions;
    std::unique_ptr<Session> m_session;
};

std::vector<bench::Step> steps(ClientBank& bank) {
    using client::SessionMode;
    using client::ToolbarAction;
    const bench::Target target = bench::Target::ratio(kRatioTarget, kRatioTargetFrom);
    auto starting = [&bank](ToolbarAction action, SessionMode mode) {
        return [&bank, action, mode](benchmark::State& s) { bank.start(s, action, mode); };
    };
    return {
        {"sign-in", [&bank](benchmark::State& s) { bank.signIn(s); }, target},
        {"sequential start", starting(ToolbarAction::SequentialPractice, SessionMode::Sequential),
         target},
        {"random start", starting(ToolbarAction::RandomPractice, SessionMode::Random), target},
        {"targeted start", starting(ToolbarAction::TargetedPractice, SessionMode::Targeted),
         target},
        {"targeted pass", [&bank](benchmark::State& s) { bank.targetedPass(s); }, target},
        {"exam start", starting(ToolbarAction::Exam, SessionMode::Exam), target},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const bench::Command line = command();
    if (const auto ended = bench::startRun(line, argc, argv))
        return *ended;
    const bench::ScratchDir scratch(g_options.dir, kProgram);
    if (!scratch.valid())
        return bench::refuse(line, bench::flag(bench::kDirOption) + ": " + scratch.error());

    // The table says which targets held; the program's status does not.
    const auto held = bench::runOnBanks<ClientBank>(
        kProgram, scratch.path(),
        bench::bankSizes(g_options.small, g_options.large, g_options.largest),
        g_options.repetitions, [](ClientBank& bank) { return steps(bank); });
    return held ? 0 : 1;
}
