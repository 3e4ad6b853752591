// How long the bank editor takes, at several bank sizes with pictures, each
// step beside a plain copy of the bank file flushed to disk right before it
// (only that ratio compares between machines): choosing a category in the
// category window up to its grid painted, the round trip through the record
// editor that fills the grid again, and the record editor's insert, paste,
// delete, range delete, append and renumbering near the start of the bank
// and in its middle.
//
//   bankedit_bench [--dir DIR] [--small N] [--large N] [--largest N]
//                  [--repetitions R] [--data DIR] [--layout 1|2]
//                  [--benchmark_*=...]
//
// Each bank is the demo program directory (built from the data sources) with
// its car bank replaced by a synthetic one, 40% of its questions with a
// 30 KB picture, converted to the layout that keeps pictures apart unless
// --layout 1; the record operations run one after another on the same,
// growing or shrinking, bank. --largest 0 leaves the largest bank out. It
// works in a fresh folder of its own inside DIR and removes only that. The
// exit status is 3 when a step misses its target.
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bankedit/logic/editor_state.h"
#include "bankedit/logic/record_editing.h"
#include "bankedit/windows/category_window.h"
#include "bench/bank_layout.h"
#include "bench/command_line.h"
#include "bench/scratch_dir.h"
#include "bench/step_table.h"
#include "platform/fake_platform.h"
#include "store/record_store.h"
#include "store/tables.h"

namespace {

namespace tables = store::tables;
namespace field = store::tables::field;

constexpr std::string_view kProgram = "bankedit_bench";
// The edits near the start reach record 10 and the range delete spans 8
// records; smaller banks leave nothing to measure.
constexpr int kMinQuestions = 20;
constexpr std::int64_t kNearStart = 5;
constexpr std::int64_t kRangeLength = 8;
// The category the category steps choose (1..10 in a synthetic bank).
constexpr int kChosenCategory = 5;

// The editor's targets: record operations on a bank of kEditTargetSize
// questions, the grid on one of kGridTargetSize, renumbering against the
// bank copy from kEditTargetSize on.
constexpr int kEditTargetSize = 20000;
constexpr double kNearStartTargetMs = 100;
constexpr double kMidBankTargetMs = 200;
constexpr int kGridTargetSize = 100000;
constexpr double kGridTargetMs = 100;
constexpr double kRenumberTargetRatio = 0.2;

struct Options {
    std::filesystem::path dir = std::filesystem::temp_directory_path();
    std::filesystem::path data = BANKEDIT_BENCH_DATA_DIR;
    int small = 2000;
    int large = 20000;
    int largest = 100000;
    int repetitions = 5;
    int layout = bench::kPicturesApart;
};
Options g_options;

bench::Command command() {
    return {kProgram,
            "Times the bank editor's category grid and record operations on banks of three\n"
            "sizes with pictures, beside a plain copy of the bank file.",
            {bench::dirOption(g_options.dir),
             {"data", "DIR", "the sources of the demo tables", &g_options.data},
             {"small", "N", "questions in the smallest bank", &g_options.small, kMinQuestions,
              bench::kMaxQuestions},
             {"large", "N", "questions in the middle bank", &g_options.large, kMinQuestions,
              bench::kMaxQuestions},
             {"largest", "N", "questions in the largest bank (0: none)", &g_options.largest, 0,
              bench::kMaxQuestions},
             bench::repetitionsOption(g_options.repetitions),
             bench::layoutOption(g_options.layout)}};
}

const std::string kBank(tables::kCarBank);

// Closes the modal window that comes up next, as 退出系统 would.
void closeNextModal() {
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
}

class EditorBank {
public:
    EditorBank(std::filesystem::path dir, int questions)
        : m_dir(std::move(dir)), m_questions(questions) {}

    bool build(std::string& error) {
        if (!bench::buildProgramDir(m_dir, g_options.data, kBank, m_questions, g_options.layout,
                                    error))
            return false;
        // The clipboard holds a question with a picture, as it mostly would.
        store::RecordStore store(m_dir);
        if (!store.openTable(kBank) ||
            !store.findNext(
                store::Condition::fieldNotEquals(std::string(field::kPicture), store::Bytes{})) ||
            !bankedit::copyToClipboard(store, store.readNumber(field::kSerial))) {
            error = "cannot fill the clipboard";
            return false;
        }
        return true;
    }

    std::filesystem::path bankFile() const { return store::RecordStore(m_dir).tablePath(kBank); }
    std::filesystem::path copyFile() const { return m_dir / "plain-copy.db"; }
    std::int64_t middle() const { return m_questions / 2; }

    // Choosing tree item `item` (0: every category), up to the grid painted.
    void choose(benchmark::State& state, int item) {
        Window& window = categoryWindow();
        for (auto _ : state) {
            state.PauseTiming();
            // From the other list, so that each choice fills the grid anew.
            window.window->onCategorySelected(window.treeItem(item == 0 ? kChosenCategory : 0));
            QCoreApplication::processEvents();
            state.ResumeTiming();
            window.window->onCategorySelected(window.treeItem(item));
            QCoreApplication::processEvents();
        }
    }

    // The record editor opened on a row in the middle of the whole bank's
    // list and closed at once: what the user waits for between a
    // double-click and the grid back, filled again, on that row.
    void editorRoundTrip(benchmark::State& state) {
        Window& window = categoryWindow();
        for (auto _ : state) {
            state.PauseTiming();
            window.window->onCategorySelected(window.treeItem(0));
            auto* grid = window.window->findChild<QAbstractItemView*>(QStringLiteral("高级表格1"));
            grid->setCurrentIndex(grid->model()->index(static_cast<int>(middle()), 1));
            QCoreApplication::processEvents();
            state.ResumeTiming();
            closeNextModal();
            window.window->openRecordEditor();
            QCoreApplication::processEvents();
        }
    }

    // Runs `edit` on the bank opened at record `at`; only the edit is timed.
    template <typename Edit>
    void edit(benchmark::State& state, std::int64_t at, Edit change) {
        m_window.reset();
        store::RecordStore store(m_dir);
        if (!bankedit::openBankAt(store, kBank, static_cast<std::int32_t>(at))) {
            state.SkipWithError("cannot open the bank");
            return;
        }
        for (auto _ : state) {
            if (change(store) != bankedit::Edit::Done)
                state.SkipWithError("the edit failed");
        }
    }

    // Renumbering after a record came in behind record `after` unnumbered.
    void renumber(benchmark::State& state, std::int64_t after) {
        m_window.reset();
        store::RecordStore store(m_dir);
        if (!bankedit::openBankAt(store, kBank, 1)) {
            state.SkipWithError("cannot open the bank");
            return;
        }
        for (auto _ : state) {
            state.PauseTiming();
            if (!store.insertRecord(after, {}))
                state.SkipWithError("cannot insert");
            state.ResumeTiming();
            if (!bankedit::renumberRecords(store))
                state.SkipWithError("the renumbering failed");
        }
    }

private:
    struct Window {
        explicit Window(const std::filesystem::path& dir) : store(dir) {
            state.bankName = kBank;
            fake.directories.setWorkingDir(QString::fromStdString(dir.string()));
            window = std::make_unique<bankedit::CategoryWindow>(state, store, fake.platform());
            window->start();
            window->resize(1280, 1024);
            window->show();
            QCoreApplication::processEvents();
        }
        QTreeWidgetItem* treeItem(int index) const {
            auto* tree = window->findChild<QTreeWidget*>(QStringLiteral("树型框1"));
            QTreeWidgetItem* all = tree->topLevelItem(0);
            return index == 0 ? all : all->child(index - 1);
        }

        platform::FakePlatform fake;
        bankedit::EditorState state;
        store::RecordStore store;
        std::unique_ptr<bankedit::CategoryWindow> window;
    };

    Window& categoryWindow() {
        if (!m_window)
            m_window = std::make_unique<Window>(m_dir);
        return *m_window;
    }

    std::filesystem::path m_dir;
    int m_questions;
    std::unique_ptr<Window> m_window;
};

std::vector<bench::Step> steps(EditorBank& bank) {
    using bench::Target;
    using store::RecordStore;
    const Target grid = Target::milliseconds(kGridTargetMs, kGridTargetSize);
    const Target nearStart =
        Target::milliseconds(kNearStartTargetMs, kEditTargetSize, kEditTargetSize);
    const Target midBank = Target::milliseconds(kMidBankTargetMs, kEditTargetSize, kEditTargetSize);
    const Target renumbering = Target::ratio(kRenumberTargetRatio, kEditTargetSize);
    const std::int64_t middle = bank.middle();
    auto deleteRange = [](std::int64_t first) {
        return [first](RecordStore& store) {
            return bankedit::deleteRange(store, static_cast<double>(first),
                                         static_cast<double>(first + kRangeLength - 1));
        };
    };
    return {
        {"choose every category", [&bank](benchmark::State& s) { bank.choose(s, 0); }, grid},
        {"choose category " + std::to_string(kChosenCategory),
         [&bank](benchmark::State& s) { bank.choose(s, kChosenCategory); }, grid},
        {"record editor round trip", [&bank](benchmark::State& s) { bank.editorRoundTrip(s); },
         grid},
        {"insert on record 5",
         [&bank](benchmark::State& s) { bank.edit(s, kNearStart, bankedit::insertEmptyRecord); },
         nearStart},
        {"paste on record 5",
         [&bank](benchmark::State& s) { bank.edit(s, kNearStart, bankedit::pasteClipboard); },
         nearStart},
        {"delete record 5",
         [&bank](benchmark::State& s) { bank.edit(s, kNearStart, bankedit::deleteCurrentRecord); },
         nearStart},
        {"range delete 3..10",
         [&bank, deleteRange](benchmark::State& s) { bank.edit(s, 1, deleteRange(3)); }, nearStart},
        {"renumber from the start", [&bank](benchmark::State& s) { bank.renumber(s, 0); },
         renumbering},
        {"insert mid-bank",
         [&bank, middle](benchmark::State& s) {
             bank.edit(s, middle, bankedit::insertEmptyRecord);
         },
         midBank},
        {"paste mid-bank",
         [&bank, middle](benchmark::State& s) { bank.edit(s, middle, bankedit::pasteClipboard); },
         midBank},
        {"delete mid-bank",
         [&bank, middle](benchmark::State& s) {
             bank.edit(s, middle, bankedit::deleteCurrentRecord);
         },
         midBank},
        {"range delete mid-bank",
         [&bank, middle, deleteRange](benchmark::State& s) {
             bank.edit(s, 1, deleteRange(middle));
         },
         midBank},
        {"renumber mid-bank", [&bank, middle](benchmark::State& s) { bank.renumber(s, middle); },
         renumbering},
        {"append",
         [&bank](benchmark::State& s) { bank.edit(s, kNearStart, bankedit::appendEmptyRecord); },
         nearStart},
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

    const auto held = bench::runOnBanks<EditorBank>(
        kProgram, scratch.path(),
        bench::bankSizes(g_options.small, g_options.large, g_options.largest),
        g_options.repetitions, [](EditorBank& bank) { return steps(bank); });
    if (!held)
        return 1;
    return *held ? 0 : 3;
}
