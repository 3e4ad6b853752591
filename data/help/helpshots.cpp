// helpshots --data DIR --out DIR: pictures of the programs' own windows for
// the help page, taken offscreen on a program directory made from the demo
// data in DIR. Writes <out>/<name>.png for every picture in kShots; the page
// names them as img/<name>.png and makehelp packs them.
//
// Each window is opened the way its program opens it, with the platform
// fakes in place of message boxes, sounds and hotkeys (nothing may ask the
// user anything during a build), laid out at a classroom screen size and
// scaled down to the width the page shows it at.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "bankedit/logic/editor_state.h"
#include "bankedit/windows/record_editor_window.h"
#include "client/logic/modes.h"
#include "client/logic/run_state.h"
#include "client/windows/candidate_sign_in_window.h"
#include "client/windows/main_window.h"
#include "config/logic/scheme.h"
#include "config/windows/scheme_window.h"
#include "config/windows/settings_window.h"
#include "console/logic/console_state.h"
#include "console/windows/sign_in_window.h"
#include "platform/fake_platform.h"
#include "platform/qt_translations.h"
#include "store/record_store.h"
#include "store/tables.h"
#include "tools/programdata.h"

namespace {

namespace tables = store::tables;

// Everything one picture's window lives on; made afresh for each picture so
// that no window sees what an earlier one left in the run state.
struct Stage {
    explicit Stage(const QString& programDir) : store(tools::toPath(programDir)) {
        fake.directories.setProgramDir(programDir);
        fake.directories.setWorkingDir(programDir);
        state.programDir = programDir.toStdString();
        // A classroom PC named after its station.
        state.hostName = "kc-pc07";
    }

    store::RecordStore store;
    platform::FakePlatform fake;
    client::RunState state;
    console::ConsoleState consoleState;
    bankedit::EditorState editorState;
    // Windows the picture needs besides the one it shows (an opener), and
    // the one it shows; destroyed after the picture, newest first.
    std::vector<std::unique_ptr<QWidget>> windows;

    template <typename Window>
    Window* keep(std::unique_ptr<Window> window) {
        Window* raw = window.get();
        windows.push_back(std::move(window));
        return raw;
    }
    ~Stage() {
        while (!windows.empty()) {
            windows.pop_back();
        }
    }
};

struct Shot {
    const char* name;  // the picture is <name>.png, the page's img/<name>.png
    QSize size;        // the window's size while pictured; empty: its own
    int storedWidth;   // the picture is scaled down to this width; 0: as taken
    // Opens the window to picture, owned by the stage; null when it failed.
    std::function<QWidget*(Stage&)> open;
};

// The sign-in window of the exam client with the first licence class chosen.
QWidget* openSignIn(Stage& stage) {
    auto* window = stage.keep(std::make_unique<client::CandidateSignInWindow>(
        stage.state, stage.store, stage.fake.platform(), [] {}));
    window->start();
    return window;
}

// Answers the next `count` questions of the running practice, one in three
// wrongly, so that the grid shows blue and red cells, then moves on to the
// next question that has a picture.
void answerSome(client::MainWindow& window, store::RecordStore& store, int count) {
    for (int question = 1; question <= count; ++question) {
        const bool right = question % 3 != 0;
        const std::string correct = store.readText(tables::field::kCorrectAnswer);
        const bool trueFalse = store.readInt16(tables::field::kQuestionType) == tables::kTrueFalse;
        client::AnswerButton button = client::AnswerButton::A;
        if (trueFalse) {
            button = (correct == "A") == right ? client::AnswerButton::B : client::AnswerButton::C;
        } else if (right && !correct.empty()) {
            button = static_cast<client::AnswerButton>(correct[0] - 'A' + 1);
        } else {
            button = correct == "A" ? client::AnswerButton::B : client::AnswerButton::A;
        }
        window.answer(button);
        window.nextQuestion();
    }
    for (int step = 0; step < 100 && store.readBytes(tables::field::kPicture).empty(); ++step) {
        window.nextQuestion();
    }
}

// The main window in sequential practice, signed in to the first class, a
// few questions answered and a question with a picture on screen.
QWidget* openPractice(Stage& stage) {
    auto* signIn = stage.keep(std::make_unique<client::CandidateSignInWindow>(
        stage.state, stage.store, stage.fake.platform(), [] {}));
    signIn->start();
    signIn->onSignInOk();
    client::MainWindow* window = signIn->mainWindow();
    if (window == nullptr) {
        return nullptr;
    }
    // Confirmed by the fake message box, which answers OK.
    window->onToolbarClick(client::ToolbarAction::SequentialPractice);
    answerSome(*window, stage.store, 8);
    return window;
}

// The settings window on the shipped parameters, with the keypad switched on
// (not stored) so that the picture shows the hotkey codes it explains.
QWidget* openSettings(Stage& stage) {
    auto* window =
        stage.keep(std::make_unique<config::SettingsWindow>(stage.store, stage.fake.platform()));
    if (!window->start()) {
        return nullptr;
    }
    if (auto* on = window->findChild<QRadioButton*>(QStringLiteral("单选框3"))) {
        on->click();
    }
    return window;
}

QWidget* openScheme(Stage& stage) {
    auto* window = stage.keep(std::make_unique<config::SchemeWindow>(
        stage.store, stage.fake.platform(), config::SchemeHost::Console));
    return window->start() ? window : nullptr;
}

// The console's sign-in window, as it opens over the console.
QWidget* openConsoleSignIn(Stage& stage) {
    auto* window = stage.keep(std::make_unique<console::SignInWindow>(
        stage.consoleState, stage.store, stage.fake.platform()));
    window->start(nullptr);
    return window;
}

// The bank editor's record editor on the car bank's first question that
// has a picture.
QWidget* openRecordEditor(Stage& stage) {
    bankedit::EditorState& state = stage.editorState;
    state.bankName = std::string(tables::kCarBank);
    state.workDir = stage.fake.directories.workingDir().toStdString();
    state.startRecord = 1;
    if (stage.store.openTable(tables::kCarBank)) {
        for (stage.store.goFirst(); !stage.store.atEnd(); stage.store.skip()) {
            if (!stage.store.readBytes(tables::field::kPicture).empty()) {
                state.startRecord = static_cast<std::int32_t>(stage.store.recordNumber());
                break;
            }
        }
    }
    stage.store.closeAllTables();
    auto* window = stage.keep(
        std::make_unique<bankedit::RecordEditorWindow>(state, stage.store, stage.fake.platform()));
    return window->start() ? window : nullptr;
}

// Every picture the help page shows of our windows. Adding a window is one
// line here and an <img src="img/<name>.png"> in data/help/help.html.
const std::vector<Shot> kShots = {
    {"shot-signin", {}, 0, openSignIn},
    {"shot-practice", {1280, 800}, 900, openPractice},
    {"shot-console-signin", {}, 0, openConsoleSignIn},
    {"shot-settings", {}, 0, openSettings},
    {"shot-scheme", {1100, 600}, 900, openScheme},
    {"shot-record-editor", {}, 0, openRecordEditor},
};

// A build machine's default font may lack Chinese; the pictures must show
// the texts as a classroom PC with the CJK fonts does.
void useChineseFont() {
    const QStringList families = QFontDatabase::families();
    for (const char* family : {"Noto Sans CJK SC", "Noto Sans SC", "WenQuanYi Micro Hei"}) {
        if (families.contains(QLatin1String(family))) {
            QFont font{QString::fromLatin1(family)};
            font.setPointSize(10);
            QApplication::setFont(font);
            return;
        }
    }
    std::fprintf(stderr, "helpshots: no Chinese font found; the pictures may show boxes\n");
}

bool takeShot(const Shot& shot, const QString& programDir, const QString& outDir) {
    Stage stage(programDir);
    QWidget* window = shot.open(stage);
    if (window == nullptr) {
        std::fprintf(stderr, "helpshots: %s: the window did not open\n", shot.name);
        return false;
    }
    if (!shot.size.isEmpty()) {
        window->setMinimumSize(QSize(0, 0));
        window->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        window->setGeometry(QRect(QPoint(0, 0), shot.size));
    }
    window->show();
    QApplication::processEvents();
    QImage picture = window->grab().toImage();
    if (shot.storedWidth > 0 && picture.width() > shot.storedWidth) {
        picture = picture.scaledToWidth(shot.storedWidth, Qt::SmoothTransformation);
    }
    const QString file = QDir(outDir).filePath(QString::fromLatin1(shot.name) + ".png");
    if (!picture.save(file, "PNG")) {
        std::fprintf(stderr, "helpshots: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("helpshots: wrote %s (%dx%d)\n", qPrintable(file), picture.width(),
                picture.height());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Pictures are taken in builds without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // Qt's own texts as the programs show them.
    platform::installQtTranslations(app);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Takes the pictures of our windows that the help page shows."));
    parser.addHelpOption();
    const QCommandLineOption dataOption(QStringLiteral("data"),
                                        QStringLiteral("The source directory (data/)."),
                                        QStringLiteral("dir"));
    const QCommandLineOption outOption(QStringLiteral("out"),
                                       QStringLiteral("The folder to write the pictures to."),
                                       QStringLiteral("dir"));
    parser.addOptions({dataOption, outOption});
    parser.process(app);
    if (!parser.isSet(dataOption) || !parser.isSet(outOption)) {
        std::fprintf(stderr, "helpshots: --data and --out are required (see --help)\n");
        return 2;
    }
    const QString outDir = parser.value(outOption);
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "helpshots: cannot make %s\n", qPrintable(outDir));
        return 1;
    }
    useChineseFont();
    // A picture no longer taken must not reach the page from an earlier run.
    QDir out(outDir);
    for (const QString& old : out.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        out.remove(old);
    }

    // Never the build's program directory: a developer's own changes to its
    // tables must not reach the pictures we ship.
    QTemporaryDir programDir;
    const tools::ProgramDataResult made =
        tools::makeProgramData(parser.value(dataOption), programDir.path(), true);
    if (!made.ok) {
        std::fprintf(stderr, "helpshots: %s\n", qPrintable(made.error));
        return 1;
    }
    for (const Shot& shot : kShots) {
        if (!takeShot(shot, programDir.path(), outDir)) {
            return 1;
        }
    }
    return 0;
}
