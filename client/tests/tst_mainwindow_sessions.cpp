// Practice, exam, hand-in and review as the candidate drives them through the
// main window, with message boxes answered by the platform fake.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <memory>
#include <utility>

#include "client/logic/modes.h"
#include "client/logic/texts.h"
#include "client/tests/window_fixture.h"
#include "client/windows/candidate_sign_in_window.h"
#include "client/windows/hand_in_confirm_window.h"
#include "client/windows/main_window.h"
#include "client/windows/qt_text.h"
#include "tools/programdata.h"

using namespace client;
using namespace client::test;
namespace field = store::tables::field;
using platform::Answer;
using platform::Buttons;
using platform::Message;

namespace {

// The key lines of the shipped keys: the fixture's keypad is on.
const QString kOneButtonKeys = QStringLiteral("回车键确认");
// With the shipped keys Enter confirms, － cancels and ＋ moves to the other button; the tests
// compare these lines whole.
const QString kTwoButtonKeys = QStringLiteral("回车键确认，－键取消，＋键换按钮");

// Ten choice questions of category 1 whose answer is Ａ: a paper drawn from
// them holds them all, in whatever order, and any question answers alike.
std::vector<Question> tenQuestions() {
    std::vector<Question> questions(10);
    // Distinct texts q1 to q10 let a test tell which question is on screen, as the targeted test
    // does when q7 opens the second pass.
    for (std::size_t i = 0; i < questions.size(); ++i)
        questions[i].text = "q" + std::to_string(i + 1);
    return questions;
}

// Signed in to class C1 on the car bank with the keypad on; a test may pass its own bank or
// parameters and checks ready before use.
struct SignedIn : ClientFixture {
    explicit SignedIn(const std::vector<Question>& bank = tenQuestions(),
                      const SysPara& values = {.keypad = "0"}) {
        ready = makeProgramDir({"C1"}, bank, values);
        state.candidateClass = "C1";
        state.bankFile = std::string(store::tables::kCarBank);
    }

    // Maps a role name to the shipped code at the same position in defaultHotkeyCodes: "交卷" is at
    // index 10, so keys[10] is pressed. An unknown name returns false, so a mistyped role fails
    // its QVERIFY instead of pressing nothing.
    bool press(std::string_view key) {
        const auto& keys = store::tables::defaultHotkeyCodes();
        // Must stay in the order of defaultHotkeyCodes, since each code is taken by index.
        static constexpr std::string_view kOrder[] = {"a",  "b",  "c",    "d",    "开始", "结束",
                                                      "上", "下", "不会", "帮助", "交卷"};
        for (std::size_t i = 0; i < std::size(kOrder); ++i)
            if (kOrder[i] == key)
                return fake.hotkeys.pressKey(keys[i]);
        return false;
    }

    // Texts of the boxes the fake recorded since the last clearShown, in the order they were
    // shown.
    std::vector<QString> shownTexts() const {
        std::vector<QString> texts;
        for (const Message& box : fake.messageBoxes.shown())
            texts.push_back(box.text);
        return texts;
    }

    bool ready = false;
};

// Message boxes that answer like the fake and, while a box the predicate
// picks is up, run a hook: what a timer tick or hotkey does under a real box.
class HookedBoxes final : public platform::MessageBoxes {
public:
    // Wraps the fixture's fake, so answers queued with answerNext and the list of shown boxes
    // still work through it.
    explicit HookedBoxes(platform::FakeMessageBoxes& fake) : m_fake(fake) {}

    // The fake records the box and picks its answer first; the hook then runs before show returns,
    // which is where a real modal loop would deliver a timer tick or a hotkey.
    Answer show(QWidget* parent, const Message& message) override {
        const Answer answer = m_fake.show(parent, message);
        // std::exchange empties the hook before calling it, so it runs once, and a box the hook
        // itself opens does not call it again.
        if (m_hook && m_when(message))
            std::exchange(m_hook, {})();
        return answer;
    }

    // A later call replaces both the predicate and the hook.
    void whileShown(std::function<bool(const Message&)> when, std::function<void()> hook) {
        m_when = std::move(when);
        m_hook = std::move(hook);
    }

private:
    platform::FakeMessageBoxes& m_fake;
    std::function<bool(const Message&)> m_when;
    std::function<void()> m_hook;
};

// The fixture's platform with only the message boxes swapped for `boxes`.
platform::Platform withBoxes(SignedIn& fixture, platform::MessageBoxes& boxes) {
    const platform::Platform p = fixture.platform();
    return {boxes,      p.inputBox,    p.fileChooser, p.sound,  p.hotkeys, p.numLock,
            p.programs, p.directories, p.clock,       p.random, p.speech};
}

// Makes `questions` the running exam's paper in this order, as startExam would.
bool startPaper(SignedIn& fixture, MainWindow& window, const std::vector<Question>& questions) {
    // If the paper table cannot be made or opened, nothing in the state or the window is touched
    // and the caller's QVERIFY fails.
    if (!testsupport::makeBank(fixture.store(), store::tables::kExamPaper, questions) ||
        !fixture.store().openTable(store::tables::kExamPaper))
        return false;
    fixture.state.sessionMode = SessionMode::Exam;
    fixture.state.paperScored = false;
    // ExamRecord::ofPaper gets the store only after the paper table has been opened in it.
    fixture.state.examRecord = ExamRecord::ofPaper(fixture.store());
    // The grid is built after the controls are reset and before the first question is shown.
    window.resetAnswerControls();
    window.buildAnswerGrid();
    window.showQuestion();
    return true;
}

// In the hand-in window 按钮1 is 确认交卷; 按钮2, used in onlyTheHandInButtonEndsTheExam, is 继续考试.
void pressHandIn(HandInConfirmWindow& window) {
    control<QPushButton>(window, "按钮1")->click();
}

// Tries a label, then a line edit, then falls back to a plain text edit of that name.
QString shown(QWidget& window, const char* name) {
    if (auto* label = control<QLabel>(window, name))
        return label->text();
    if (auto* line = control<QLineEdit>(window, name))
        return line->text();
    return control<QPlainTextEdit>(window, name)->toPlainText();
}

std::optional<GridCellSeen> cell(QWidget& window, int row, int column) {
    return gridCell(window, row, column);
}

// A missing cell gives an invalid QColor, which matches none of the expected colours; a cell with
// no brush counts as white, the colour a blank cell is compared with.
QColor background(const std::optional<GridCellSeen>& cell) {
    if (!cell)
        return {};
    return cell->background().style() == Qt::NoBrush ? QColor(Qt::white)
                                                     : cell->background().color();
}

// isHidden reflects only an explicit hide, so this works in tests that never show the window.
bool toolbarShown(QWidget& window) {
    return !control<QToolBar>(window, "工具条1")->isHidden();
}

// 时钟2 is the timer these tests treat as the session clock: running while a practice or exam is on.
bool clockRunning(QWidget& window) {
    return control<QTimer>(window, "时钟2")->isActive();
}

// Answers the current question with the letter `letter` through its button.
void clickAnswer(QWidget& window, store::RecordStore& store, char letter) {
    // True/false questions answer on 按钮2 (A) and 按钮3 (B); choice questions on 按钮1 to 按钮4 for A to
    // D. So C on a choice question gives index 2, 按钮3, and A on a true/false one gives index 1,
    // 按钮2.
    const bool trueFalse = store.readInt16(field::kQuestionType) == store::tables::kTrueFalse;
    const char* names[] = {"按钮1", "按钮2", "按钮3", "按钮4"};
    const int index = trueFalse ? (letter == 'A' ? 1 : 2) : letter - 'A';
    control<QPushButton>(window, names[index])->click();
}

// Answers the paper in order: right, then wrong, then left blank.
void answerPaper(MainWindow& window, SignedIn& fixture, int right, int wrong) {
    // answerPaper(window, fixture, 7, 2) on ten questions answers 1 to 7 with A (right, as the
    // bank's answer is A), 8 and 9 with B, and leaves 10 blank; nextQuestion runs after every
    // question, the last one included.
    const int total = fixture.state.sessionQuestionCount;
    for (int i = 0; i < total; ++i) {
        if (i < right)
            window.answer(AnswerButton::A);
        else if (i < right + wrong)
            window.answer(AnswerButton::B);
        window.nextQuestion();
    }
}

// Wrong counts include the blank ones, as the callers show: seven right, two wrong and one blank
// of ten give reportText(10, 7, 3, 1).
QString reportText(int total, int right, int wrong, int blank) {
    return QStringLiteral(
               "共有%1道考题,考试结果如下：\r\n正确答题：%2道\r\n错误答题：%3道\r\n"
               "其中未答题数：%4道\r\n要查阅试卷吗?(是/否)")
        .arg(total)
        .arg(right)
        .arg(wrong)
        .arg(blank);
}

// Counts only the boxes titled as the report; each match adds one through the bool's conversion.
int reports(SignedIn& fixture) {
    int n = 0;
    for (const Message& box : fixture.fake.messageBoxes.shown())
        n += box.title == qtText(text::kReportTitle);
    return n;
}

}  // namespace

// Lets Answer travel in a QTest data column.
Q_DECLARE_METATYPE(platform::Answer)

class TestMainWindowSessions : public QObject {
    Q_OBJECT

private slots:
    // Closes whatever a failed check left open, so the next test starts with no modal up.
    void cleanup() { closeTopLevelWindows(); }

    void examStartsFromEveryEntry_data() {
        QTest::addColumn<QString>("entry");
        QTest::newRow("toolbar 进入考试") << "toolbar";
        QTest::newRow("button 开始") << "button";
        QTest::newRow("hotkey 开始") << "hotkey";
    }
    void examStartsFromEveryEntry() {
        QFETCH(QString, entry);
        SignedIn fixture;
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        window.show();

        // All three entries must lead to the same single question and the same exam state checked
        // below.
        if (entry == QStringLiteral("toolbar"))
            window.onToolbarClick(ToolbarAction::Exam);
        else if (entry == QStringLiteral("button"))
            control<QPushButton>(window, "按钮7")->click();
        else
            QVERIFY(fixture.press("开始"));

        // Nothing is queued on the fake, so it gives its own answer to the start question, and
        // that answer starts the exam.
        QCOMPARE(fixture.fake.messageBoxes.shown(),
                 (std::vector<Message>{{.text = qtText(text::kAskStartExam),
                                        .buttons = Buttons::OkCancel,
                                        .keyLine = kTwoButtonKeys}}));
        QCOMPARE(fixture.state.sessionMode, SessionMode::Exam);
        QVERIFY(!toolbarShown(window));
        // The clock shows the exam length as minutes：seconds; examClockCountsDownToTheForcedHandIn
        // sets one minute and sees 1：00.
        QCOMPARE(shown(window, "标签8"), QStringLiteral("45：00"));
        QCOMPARE(shown(window, "标签9"), qtText(text::kProgressLabel));
        QVERIFY(control<QLabel>(window, "标签10")->isHidden());
        QVERIFY(clockRunning(window));
        QCOMPARE(fixture.store().currentTableName(), std::string(store::tables::kExamPaper));
        // All ten questions make the paper: count 10, slider up to 10 and the tenth cell in row 0,
        // column 9.
        QCOMPARE(shown(window, "标签5"), QStringLiteral("10"));
        QCOMPARE(shown(window, "标签3"), QStringLiteral("1"));
        QCOMPARE(control<QSlider>(window, "滑块条1")->maximum(), 10);
        QCOMPARE(cell(window, 0, 9)->text(), QStringLiteral("10"));
        QVERIFY(shown(window, "编辑框3").startsWith(QLatin1Char('q')));
        // 按钮8, the hand-in button, is enabled only while a session runs; a declined start leaves
        // it disabled.
        QVERIFY(control<QPushButton>(window, "按钮8")->isEnabled());

        // The correct answer stays hidden during the exam.
        QVERIFY(fixture.press("帮助"));
        QVERIFY(shown(window, "标签11").isEmpty());
    }

    void declinedStartChangesNothing_data() {
        QTest::addColumn<int>("action");
        QTest::newRow("exam") << static_cast<int>(ToolbarAction::Exam);
        QTest::newRow("sequential practice") << static_cast<int>(ToolbarAction::SequentialPractice);
        QTest::newRow("random practice") << static_cast<int>(ToolbarAction::RandomPractice);
        QTest::newRow("targeted practice") << static_cast<int>(ToolbarAction::TargetedPractice);
    }
    void declinedStartChangesNothing() {
        QFETCH(int, action);
        SignedIn fixture;
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        window.show();
        // Only the first box, the start question, is answered Cancel.
        fixture.fake.messageBoxes.answerNext(Answer::Cancel);

        window.onToolbarClick(static_cast<ToolbarAction>(action));

        QCOMPARE(fixture.fake.messageBoxes.shown().size(), std::size_t{1});
        QCOMPARE(fixture.fake.messageBoxes.shown().front().buttons, Buttons::OkCancel);
        QCOMPARE(fixture.state.sessionMode, SessionMode::Idle);
        QVERIFY(toolbarShown(window));
        QVERIFY(!clockRunning(window));
        // An empty grid shows that no paper or practice list was built.
        QCOMPARE(control<QTableView>(window, "高级表格1")->model()->rowCount(), 0);
        QVERIFY(!control<QPushButton>(window, "按钮8")->isEnabled());
    }

    void sessionTableFailureEndsTheClient_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("missingTable");
        QTest::addColumn<QString>("message");
        const auto exam = static_cast<int>(ToolbarAction::Exam);
        QTest::newRow("exam without the bank")
            << exam << qtText(store::tables::kCarBank) << qtText(text::kOpenDatabaseFailed);
        QTest::newRow("exam without the scheme")
            << exam << qtText(store::tables::kExamScheme) << qtText(text::kOpenExamSchemeFailed);
        QTest::newRow("sequential practice without the bank")
            << static_cast<int>(ToolbarAction::SequentialPractice)
            << qtText(store::tables::kCarBank) << qtText(text::kOpenDatabaseFailed);
        QTest::newRow("targeted practice without the scheme")
            << static_cast<int>(ToolbarAction::TargetedPractice)
            << qtText(store::tables::kExamScheme) << qtText(text::kOpenExamSchemeFailed);
    }
    void sessionTableFailureEndsTheClient() {
        QFETCH(int, action);
        QFETCH(QString, missingTable);
        QFETCH(QString, message);
        SignedIn fixture;
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        QVERIFY(window.startedUp());
        // Removed after start-up succeeded, so only the session's own table open fails.
        QVERIFY(testsupport::removeTable(fixture.store(), missingTable.toStdString()));

        window.onToolbarClick(static_cast<ToolbarAction>(action));

        // quits counts calls of the fixture's quit callback: one means the client ended.
        QCOMPARE(fixture.quits, 1);
        QCOMPARE(fixture.shownTexts().back(), message);
        QCOMPARE(fixture.fake.messageBoxes.shown().back().buttons, Buttons::Ok);
        QVERIFY(!clockRunning(window));
        // 时钟3, the timer targeted practice runs, must be stopped too.
        QVERIFY(!control<QTimer>(window, "时钟3")->isActive());
    }

    void handInScoresAndReports_data() {
        QTest::addColumn<int>("passMark");
        QTest::addColumn<QString>("result");
        QTest::newRow("7 of 10 under a pass mark of 90 fails")
            << 90 << QStringLiteral("本次考试未通过，请继续努力！\r\n你的得分为 7 分");
        // 7 right against a pass mark of 7 passes: reaching the mark is enough.
        QTest::newRow("a score equal to the pass mark passes")
            << 7 << QStringLiteral("恭喜你，你通过了此次考试！\r\n你的得分为 7 分");
    }
    void handInScoresAndReports() {
        QFETCH(int, passMark);
        QFETCH(QString, result);
        SignedIn fixture;
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        window.show();
        // Set after start-up but before the exam begins, so the hand-in scores against this value.
        fixture.state.parameters.passMark = static_cast<std::int16_t>(passMark);
        control<QPushButton>(window, "按钮7")->click();
        answerPaper(window, fixture, 7, 2);
        // Dropping the start question leaves only the result and the report in the list compared
        // below.
        fixture.fake.messageBoxes.clearShown();
        // Queued in order: OK for the one-button result, then No for the report, which declines
        // review.
        fixture.fake.messageBoxes.answerNext(Answer::Ok);
        fixture.fake.messageBoxes.answerNext(Answer::No);
        ModalWatcher confirmations;
        confirmations.then<HandInConfirmWindow>(pressHandIn);

        control<QPushButton>(window, "按钮8")->click();

        QCOMPARE(confirmations.count(), 1);
        // answerPaper(7, 2) leaves one blank, so the report counts 7 right and 3 wrong, the blank
        // among them, and the score is 7.
        QCOMPARE(fixture.fake.messageBoxes.shown(),
                 (std::vector<Message>{{.text = result, .keyLine = kOneButtonKeys},
                                       {.text = reportText(10, 7, 3, 1),
                                        .title = qtText(text::kReportTitle),
                                        .buttons = Buttons::YesNo,
                                        .keyLine = kTwoButtonKeys}}));
        // No review: back to idle with the toolbar.
        QCOMPARE(fixture.state.sessionMode, SessionMode::Idle);
        QVERIFY(toolbarShown(window));
        QVERIFY(!clockRunning(window));
        QVERIFY(!control<QPushButton>(window, "按钮8")->isEnabled());
        QCOMPARE(shown(window, "标签8"), qtText(text::kIdleClock));
        QCOMPARE(control<QTableView>(window, "高级表格1")->model()->rowCount(), 0);
    }

    void reviewMarksEveryCell() {
        SignedIn fixture;
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        window.show();
        // Hidden here so that the check after hand-in proves review brings the toolbar back.
        control<QToolBar>(window, "工具条1")->hide();
        const int tf = store::tables::kTrueFalse;
        // Stored answers against correct ones: 1 true/false right, 2 wrong, 3 true/false blank, 4
        // right, 5 true/false wrong, which gives 2 right and 3 wrong with 1 blank.
        QVERIFY(startPaper(fixture, window,
                           {{.type = tf, .text = "first", .answer = "A", .correct = "A"},
                            {.answer = "B", .correct = "A"},
                            {.type = tf, .answer = "", .correct = "B"},
                            {.answer = "C", .correct = "C"},
                            {.type = tf, .answer = "B", .correct = "A"}}));
        // Question 4 is on screen at hand-in; review still opens on column 0 with the question
        // "first".
        window.onGridCellClicked(0, 3);
        ModalWatcher confirmations;
        confirmations.then<HandInConfirmWindow>(pressHandIn);
        // Another program rewrites the paper file during the exam; the client
        // scores and reviews what it recorded itself.
        {
            // A second store over the same directory: tablePath of any name has that directory as
            // its parent.
            store::RecordStore terminal(fixture.store().tablePath("x").parent_path());
            QVERIFY(terminal.openTable(store::tables::kExamPaper));
            QVERIFY(terminal.writeFields(true, {{std::string(field::kAnswer), "A"},
                                                {std::string(field::kCorrectAnswer), "A"}}));
        }

        window.handIn();  // the report's default answer is Yes

        QCOMPARE(reports(fixture), 1);
        QCOMPARE(fixture.state.sessionMode, SessionMode::Review);
        QVERIFY(toolbarShown(window));
        QVERIFY(!clockRunning(window));
        // Blue marks right, red wrong, white blank; a true/false answer shows as √ or × after the
        // gap, a choice answer as its letter, and a blank cell as its number alone.
        const QColor white(255, 255, 255), blue(0, 0, 255), red(255, 0, 0);
        const QString gap = qtText(text::kCellLabelGap);
        const std::pair<QColor, QString> expected[] = {{blue, "1" + gap + "√"},
                                                       {red, "2" + gap + "B"},
                                                       {white, "3"},
                                                       {blue, "4" + gap + "C"},
                                                       {red, "5" + gap + "×"}};
        for (int column = 0; column < 5; ++column) {
            QCOMPARE(background(cell(window, 0, column)), expected[column].first);
            QCOMPARE(cell(window, 0, column)->text(), expected[column].second);
            // The whole paper is under review, visited or not.
            QVERIFY(cell(window, 0, column)->font().bold());
        }
        // Index 0 is the result box and index 1 the report.
        QCOMPARE(fixture.shownTexts()[1], reportText(5, 2, 3, 1));
        auto* grid = control<QTableView>(window, "高级表格1");
        QVERIFY(grid->isEnabled());
        QCOMPARE(grid->currentIndex().column(), 0);
        QCOMPARE(control<QSlider>(window, "滑块条1")->value(), 1);
        QCOMPARE(shown(window, "编辑框3"), QStringLiteral("first"));

        // The hint works in review; 交卷 then only asks to quit.
        window.showCorrectAnswer();
        QCOMPARE(shown(window, "标签11"), qtText(hintText(text::kMarkRight)));
        fixture.fake.messageBoxes.clearShown();
        // The fake's own answer to the quit question accepts, so review ends in Idle.
        window.handIn();
        QCOMPARE(fixture.shownTexts(), std::vector<QString>{qtText(text::kAskQuit)});
        QCOMPARE(fixture.state.sessionMode, SessionMode::Idle);
    }

    void onlyTheHandInButtonEndsTheExam_data() {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("继续考试 goes on with the exam") << false;
        QTest::newRow("the close box goes on with the exam") << true;
    }
    void onlyTheHandInButtonEndsTheExam() {
        QFETCH(bool, closeBox);
        SignedIn fixture;
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        window.show();
        control<QPushButton>(window, "按钮7")->click();
        // An answer on question 1, then question 2 shown, so the checks below can see that neither
        // the answer nor the position is lost.
        window.answer(AnswerButton::C);
        window.nextQuestion();
        fixture.fake.messageBoxes.clearShown();
        ModalWatcher confirmations;
        confirmations.then<HandInConfirmWindow>([closeBox](HandInConfirmWindow& confirmation) {
            if (closeBox)
                confirmation.close();
            else
                control<QPushButton>(confirmation, "按钮2")->click();
        });

        control<QPushButton>(window, "按钮8")->click();

        QCOMPARE(confirmations.count(), 1);
        // The start box was cleared and the hand-in window is not a message box, so no box at all
        // was shown.
        QVERIFY(fixture.fake.messageBoxes.shown().empty());
        QCOMPARE(fixture.state.sessionMode, SessionMode::Exam);
        QVERIFY(clockRunning(window));
        QVERIFY(!toolbarShown(window));
        QCOMPARE(shown(window, "标签3"), QStringLiteral("2"));
        window.previousQuestion();
        QCOMPARE(fixture.store().readText(field::kAnswer), std::string("C"));

        // A later confirmation still hands in.
        confirmations.then<HandInConfirmWindow>(pressHandIn);
        // A fresh handler, queued just before, confirms this second hand-in window.
        control<QPushButton>(window, "按钮8")->click();
        QCOMPARE(reports(fixture), 1);
    }

    void timeUpUnderTheConfirmationScoresOnce() {
        SignedIn fixture;
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        window.show();
        control<QPushButton>(window, "按钮7")->click();
        answerPaper(window, fixture, 3, 0);
        fixture.fake.messageBoxes.clearShown();
        // Queued for the time-up notice, the result and the report, in that order.
        for (Answer answer : {Answer::Ok, Answer::Ok, Answer::No})
            fixture.fake.messageBoxes.answerNext(answer);
        // One second left, so the tick run from inside the confirmation reaches zero.
        fixture.state.clockSeconds = 1;
        ModalWatcher confirmations;
        confirmations.then<HandInConfirmWindow>(
            [&window](HandInConfirmWindow&) { window.onSessionClockTick(); });

        window.handIn();

        QCOMPARE(confirmations.count(), 1);
        // No modal is left: time-up closed the confirmation window.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        // Each box once: 3 right of 10 gives the failing result and reportText(10, 3, 7, 7), the
        // seven unanswered counted wrong.
        QCOMPARE(
            fixture.shownTexts(),
            (std::vector<QString>{qtText(text::kTimeUp),
                                  QStringLiteral("本次考试未通过，请继续努力！\r\n你的得分为 3 分"),
                                  reportText(10, 3, 7, 7)}));
        QCOMPARE(fixture.state.sessionMode, SessionMode::Idle);
        QVERIFY(toolbarShown(window));
    }

    void nothingStartsUnderTheResultReport_data() {
        QTest::addColumn<QString>("under");
        QTest::newRow("a late tick of the exam clock") << "tick";
        QTest::newRow("the 交卷 hotkey") << "交卷";
        QTest::newRow("the 结束 hotkey") << "结束";
        QTest::newRow("the 开始 hotkey") << "开始";
    }
    void nothingStartsUnderTheResultReport() {
        QFETCH(QString, under);
        SignedIn fixture;
        QVERIFY(fixture.ready);
        HookedBoxes boxes(fixture.fake.messageBoxes);
        MainWindow window(fixture.state, fixture.store(), withBoxes(fixture, boxes),
                          fixture.quit());
        window.start();
        window.show();
        control<QPushButton>(window, "按钮7")->click();
        fixture.fake.messageBoxes.clearShown();
        // Only the result box has the single OK button; the report is Yes/No, so the hook runs
        // under the result alone.
        boxes.whileShown([](const Message& box) { return box.buttons == Buttons::Ok; },
                         [&] {
                             if (under == QStringLiteral("tick")) {
                                 // A late tick at one second left would reach zero, and time-up
                                 // would follow if the window still treated the exam as running.
                                 fixture.state.clockSeconds = 1;
                                 window.onSessionClockTick();
                             } else {
                                 QVERIFY(fixture.press(under.toStdString()));
                             }
                         });
        fixture.fake.messageBoxes.answerNext(Answer::Ok);
        fixture.fake.messageBoxes.answerNext(Answer::No);
        ModalWatcher confirmations;
        confirmations.then<HandInConfirmWindow>(pressHandIn);

        window.handIn();

        // Only the result and the report: no time-up, no second confirmation,
        // no start question.
        QCOMPARE(confirmations.count(), 1);
        // Two boxes only: the result and the report.
        QCOMPARE(fixture.fake.messageBoxes.shown().size(), std::size_t{2});
        QCOMPARE(reports(fixture), 1);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(fixture.state.sessionMode, SessionMode::Idle);
    }

    void examClockCountsDownToTheForcedHandIn() {
        SignedIn fixture;
        QVERIFY(fixture.ready);
        HookedBoxes boxes(fixture.fake.messageBoxes);
        MainWindow window(fixture.state, fixture.store(), withBoxes(fixture, boxes),
                          fixture.quit());
        window.start();
        window.show();
        // Set before the start so the clock begins at 1：00.
        fixture.state.parameters.examMinutes = 1;
        control<QPushButton>(window, "按钮7")->click();
        QCOMPARE(shown(window, "标签8"), QStringLiteral("1：00"));
        window.onSessionClockTick();
        QCOMPARE(shown(window, "标签8"), QStringLiteral("0：59"));
        // 58 more ticks after the first: 59 − 58 leaves 0：01, one tick short of time-up.
        for (int second = 0; second < 58; ++second)
            window.onSessionClockTick();
        QCOMPARE(shown(window, "标签8"), QStringLiteral("0：01"));
        QCOMPARE(fixture.state.sessionMode, SessionMode::Exam);

        fixture.fake.messageBoxes.clearShown();
        std::vector<bool> enabledAtTimeUp;
        // The hook looks at the window while the time-up notice is up.
        boxes.whileShown(
            [](const Message& box) { return box.text == qtText(text::kTimeUp); },
            [&] {
                QCOMPARE(fixture.state.sessionMode, SessionMode::TimeUp);
                for (const char* name : {"按钮1", "超级按钮2", "按钮8"})
                    enabledAtTimeUp.push_back(control<QPushButton>(window, name)->isEnabled());
                enabledAtTimeUp.push_back(control<QSlider>(window, "滑块条1")->isEnabled());
            });
        ModalWatcher confirmations;
        confirmations.then<HandInConfirmWindow>(pressHandIn);
        // This tick reaches zero.
        window.onSessionClockTick();

        QCOMPARE(shown(window, "标签8"), QStringLiteral("0：00"));
        // Answer button, next button and slider off at time-up; 按钮8 stays on.
        QCOMPARE(enabledAtTimeUp, (std::vector<bool>{false, false, true, false}));
        QCOMPARE(fixture.shownTexts().front(), qtText(text::kTimeUp));
        // Nothing answered: 0 right, all 10 wrong, all 10 blank; with no answer queued, the
        // report's own answer enters review.
        QCOMPARE(fixture.shownTexts().back(), reportText(10, 0, 10, 10));
        // Exactly one report, so the forced hand-in scored once.
        QCOMPARE(reports(fixture), 1);
        QCOMPARE(fixture.state.sessionMode, SessionMode::Review);
        QVERIFY(!clockRunning(window));
        // The forced hand-in asks nothing.
        QTest::qWait(20);
        // Checked after a short wait, so a confirmation window shown later from the event loop
        // would have been counted.
        QCOMPARE(confirmations.count(), 0);
    }

    void practiceClockCountsUp() {
        SignedIn fixture;
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        window.onToolbarClick(ToolbarAction::SequentialPractice);
        QVERIFY(clockRunning(window));
        // Counts up from 0：00: 59 ticks give 0：59 and the 60th rolls over to 1：00. The window is
        // never shown here.
        for (int second = 0; second < 59; ++second)
            window.onSessionClockTick();
        QCOMPARE(shown(window, "标签8"), QStringLiteral("0：59"));
        window.onSessionClockTick();
        QCOMPARE(shown(window, "标签8"), QStringLiteral("1：00"));
        QCOMPARE(fixture.state.sessionMode, SessionMode::Sequential);
    }

    void handInInPracticeOnlyAsksToQuit_data() {
        QTest::addColumn<int>("sessionMode");
        QTest::addColumn<QString>("how");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("ends");
        QTest::newRow("sequential practice quits on OK")
            << static_cast<int>(SessionMode::Sequential) << "按钮8" << Answer::Ok << true;
        QTest::newRow("random practice stays on Cancel")
            << static_cast<int>(SessionMode::Random) << "结束" << Answer::Cancel << false;
        QTest::newRow("targeted practice quits by the 交卷 hotkey")
            << static_cast<int>(SessionMode::Targeted) << "交卷" << Answer::Ok << true;
        QTest::newRow("review quits by the 结束 hotkey")
            << static_cast<int>(SessionMode::Review) << "结束" << Answer::Ok << true;
        QTest::newRow("review stays on Cancel")
            << static_cast<int>(SessionMode::Review) << "按钮8" << Answer::Cancel << false;
    }
    void handInInPracticeOnlyAsksToQuit() {
        QFETCH(int, sessionMode);
        QFETCH(QString, how);
        QFETCH(Answer, answer);
        QFETCH(bool, ends);
        SignedIn fixture;
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        window.show();
        // The session starts as sequential practice and its mode is then overwritten, so every row
        // runs on the same question list while 交卷 and 结束 act by the mode alone.
        window.onToolbarClick(ToolbarAction::SequentialPractice);
        fixture.state.sessionMode = static_cast<SessionMode>(sessionMode);
        // An answer, so that the session has something in it to leave.
        window.answer(AnswerButton::A);
        fixture.fake.messageBoxes.clearShown();
        fixture.fake.messageBoxes.answerNext(answer);

        if (how == QStringLiteral("按钮8"))
            control<QPushButton>(window, "按钮8")->click();
        else
            QVERIFY(fixture.press(how.toStdString()));

        // In every row the only box is the quit question with two buttons, never the hand-in
        // window.
        QCOMPARE(fixture.fake.messageBoxes.shown(),
                 (std::vector<Message>{{.text = qtText(text::kAskQuit),
                                        .buttons = Buttons::OkCancel,
                                        .keyLine = kTwoButtonKeys}}));
        QCOMPARE(fixture.state.sessionMode,
                 ends ? SessionMode::Idle : static_cast<SessionMode>(sessionMode));
        QCOMPARE(clockRunning(window), !ends);
        // The toolbar is up during practice and review, so it shows whether the session ends or
        // not.
        QVERIFY(toolbarShown(window));
        QCOMPARE(control<QPushButton>(window, "按钮8")->isEnabled(), !ends);
    }

    void handInWhileIdleDoesNothing() {
        SignedIn fixture;
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        // The fake accepts both presses, yet neither acts while idle: no box, mode unchanged.
        QVERIFY(fixture.press("交卷"));
        QVERIFY(fixture.press("结束"));
        QVERIFY(fixture.fake.messageBoxes.shown().empty());
        QCOMPARE(fixture.state.sessionMode, SessionMode::Idle);
    }

    void sequentialPracticeKeepsBankOrderWithoutExcludedCategories() {
        SignedIn fixture({{.text = "c1 first", .category = 1},
                          {.text = "c3", .category = 3},
                          {.text = "c7", .category = 7},
                          {.text = "c1 second", .category = 1}});
        QVERIFY(fixture.ready);
        // Category 3 is excluded for C1; category 7 has no row at all and stays.
        QVERIFY(
            testsupport::makeScheme(fixture.store(), {{1, "C1", 10}, {3, "C1", 0}, {7, "C2", 0}}));
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        window.show();
        // Hidden so that the check below proves sequential practice shows it.
        control<QLabel>(window, "标签10")->hide();

        window.onToolbarClick(ToolbarAction::SequentialPractice);

        QCOMPARE(fixture.shownTexts(), std::vector<QString>{qtText(text::kAskSequential)});
        QCOMPARE(fixture.state.sessionMode, SessionMode::Sequential);
        QCOMPARE(shown(window, "标签9"), qtText(text::kRateLabel));
        QVERIFY(!control<QLabel>(window, "标签10")->isHidden());
        QCOMPARE(shown(window, "标签8"), QStringLiteral("0：00"));
        QVERIFY(toolbarShown(window));
        // Three of the four questions: category 3's one question is left out.
        QCOMPARE(shown(window, "标签5"), QStringLiteral("3"));
        QStringList order;
        for (int i = 0; i < 3; ++i) {
            order << shown(window, "编辑框3");
            window.nextQuestion();
        }
        // The bank's own order, with the excluded question skipped.
        QCOMPARE(order, (QStringList{"c1 first", "c7", "c1 second"}));
    }

    void randomPracticeShowsTheDrawnOrder() {
        SignedIn fixture({{.text = "one"}, {.text = "two"}, {.text = "three"}});
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        // Take the third, then the first, then the one left.
        for (int k : {3, 1, 1})
            fixture.fake.random.queue(k);

        // Each queued number picks from the questions not yet taken: 3 of [one, two, three] is
        // three, 1 of [one, two] is one, and 1 of [two] is two.
        window.onToolbarClick(ToolbarAction::RandomPractice);

        QCOMPARE(fixture.shownTexts(), std::vector<QString>{qtText(text::kAskRandom)});
        QCOMPARE(fixture.state.sessionMode, SessionMode::Random);
        QStringList order;
        for (int i = 0; i < 3; ++i) {
            order << shown(window, "编辑框3");
            window.nextQuestion();
        }
        QCOMPARE(order, (QStringList{"three", "one", "two"}));
    }

    void targetedPracticeDropsMasteredQuestionsPassByPass() {
        // A question counts as mastered when it is answered right in under ten seconds.
        SignedIn fixture(tenQuestions(), {.keypad = "0", .familiarSeconds = 10});
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        window.show();
        window.onToolbarClick(ToolbarAction::TargetedPractice);
        QCOMPARE(fixture.shownTexts(), std::vector<QString>{qtText(text::kAskTargeted)});
        QCOMPARE(fixture.state.sessionMode, SessionMode::Targeted);
        QVERIFY(control<QTimer>(window, "时钟3")->isActive());
        QCOMPARE(shown(window, "标签5"), QStringLiteral("10"));

        // 6 right in time, 2 right too slowly, 1 wrong, 1 left blank.
        for (int i = 0; i < 10; ++i) {
            // 0 seconds for the first six, 10 for the rest: equal to familiarSeconds counts as too
            // slow, since questions 7 and 8, right at 10 seconds, stay for the next pass.
            fixture.state.questionSeconds = i < 6 ? 0 : 10;
            if (i < 8)
                window.answer(AnswerButton::A);
            else if (i == 8)
                window.answer(AnswerButton::B);
            window.nextQuestion();
        }
        // Set so that the next pass can be seen to keep the clock rather than reset it.
        fixture.state.clockSeconds = 30;
        window.onToolbarClick(ToolbarAction::TargetedPractice);

        // Still one box: a further pass starts without asking again.
        QCOMPARE(fixture.fake.messageBoxes.shown().size(), std::size_t{1});  // not asked again
        QCOMPARE(fixture.state.sessionMode, SessionMode::Targeted);
        QCOMPARE(shown(window, "标签5"), QStringLiteral("4"));
        QCOMPARE(shown(window, "标签3"), QStringLiteral("1"));
        // The four left are q7 and q8 (slow), q9 (wrong) and q10 (blank); the pass starts at q7.
        QCOMPARE(shown(window, "编辑框3"), QStringLiteral("q7"));
        QCOMPARE(control<QTableView>(window, "高级表格1")->model()->rowCount(), 1);
        // All four answers are empty again in the new pass.
        QCOMPARE(fixture.store().countWhere(
                     store::Condition::fieldEquals(std::string(field::kAnswer), std::string())),
                 4);
        QCOMPARE(fixture.state.clockSeconds, 30);
        QVERIFY(clockRunning(window));

        // All four now right in time, so the next pass has nothing left.
        for (int i = 0; i < 4; ++i) {
            fixture.state.questionSeconds = 0;
            window.answer(AnswerButton::A);
            window.nextQuestion();
        }
        window.onToolbarClick(ToolbarAction::TargetedPractice);

        QCOMPARE(fixture.shownTexts().back(), qtText(text::kAllPassed));
        // With every question mastered the session goes idle and the clock stops.
        QCOMPARE(fixture.state.sessionMode, SessionMode::Idle);
        QVERIFY(!clockRunning(window));
        // Going idle leaves the last question's instruction where it is.
        QCOMPARE(shown(window, "标签28"), qtText(text::kChoiceInstruction));

        // The empty last pass leaves the next session numbered from 1: each
        // answer marks its own cell.
        window.onToolbarClick(ToolbarAction::SequentialPractice);
        auto* slider = control<QSlider>(window, "滑块条1");
        // The slider runs 1 to 10 again, and each answer marks the cell of its own number: the
        // third answer marks cell (0, 2) with "3", the gap and "A".
        QCOMPARE(slider->minimum(), 1);
        QCOMPARE(slider->maximum(), 10);
        const QString gap = qtText(text::kCellLabelGap);
        for (int number = 1; number <= 10; ++number) {
            window.answer(AnswerButton::A);
            QCOMPARE(cell(window, 0, number - 1)->text(), QString::number(number) + gap + "A");
            window.nextQuestion();
        }
        QCOMPARE(slider->value(), 10);
    }

    void practiceOfMoreQuestionsThanSixteenBitsHold() {
        SignedIn fixture;
        QVERIFY(fixture.ready);
        // More than a signed 16-bit value holds, which peaks at 32767.
        constexpr int kQuestions = 40000;
        QVERIFY(testsupport::makeBank(fixture.store(), store::tables::kCarBank,
                                      std::vector<Question>(kQuestions, Question{})));
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        window.show();
        window.onToolbarClick(ToolbarAction::SequentialPractice);

        // The count stays whole: 40000 in a signed 16-bit value would wrap to −25536.
        QCOMPARE(fixture.state.sessionQuestionCount, kQuestions);
        QCOMPARE(shown(window, "标签5"), QString::number(kQuestions));
        auto* count = control<QLabel>(window, "标签5");
        // The count label is wide enough to show all five digits.
        QVERIFY(count->width() >= count->fontMetrics().horizontalAdvance(count->text()));
        auto* slider = control<QSlider>(window, "滑块条1");
        QCOMPARE(slider->maximum(), kQuestions);

        // Moving the slider changes the question shown, as 标签3 then shows.
        slider->setValue(kQuestions);  // as the candidate drags it to the end
        QCOMPARE(shown(window, "标签3"), QString::number(kQuestions));
        window.answer(AnswerButton::A);
        // cellOf maps a question number to its grid row and column, so the last question's cell is
        // checked wherever it falls.
        const GridCell last = cellOf(kQuestions);
        QCOMPARE(cell(window, last.row, last.column)->text(),
                 QString::number(kQuestions) + qtText(text::kCellLabelGap) + "A");
    }

    // Needs the demo data sources: the program directory is built from them.
    void wholeMockExamOnTheDemoCarBank() {
        QTemporaryDir dir;
        const tools::ProgramDataResult made =
            tools::makeProgramData(QStringLiteral(CLIENT_DEMO_DATA_DIR), dir.path(), false);
        QVERIFY2(made.ok, qPrintable(made.error));
        store::RecordStore store(tools::toPath(dir.path()));
        platform::FakePlatform fake;
        RunState state;
        int quits = 0;
        CandidateSignInWindow signIn(state, store, fake.platform(), [&quits] { ++quits; });
        signIn.start();
        signIn.show();
        // Signs in with the first entry the sign-in window offers.
        QCOMPARE(control<QComboBox>(signIn, "组合框2")->currentIndex(), 0);
        control<QPushButton>(signIn, "按钮1")->click();
        // The main window comes from the sign-in window, which opened it on sign-in.
        MainWindow* window = signIn.mainWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());

        control<QPushButton>(*window, "按钮7")->click();
        QCOMPARE(state.sessionMode, SessionMode::Exam);
        // The paper's length comes from the demo data, so it is read here; more than two leaves
        // room for one wrong, one blank and the rest right.
        const int total = state.sessionQuestionCount;
        QVERIFY(total > 2);
        QCOMPARE(shown(*window, "标签5"), QString::number(total));
        // The first answered wrongly, the last left blank, the rest right.
        for (int number = 1; number <= total; ++number) {
            QCOMPARE(shown(*window, "标签3"), QString::number(number));
            // Each demo answer is one letter, so correct[0] is the answer to click.
            const std::string correct = store.readText(field::kCorrectAnswer);
            QCOMPARE(correct.size(), std::size_t{1});
            // The first answer differs from the correct one: B when it is A, A otherwise.
            if (number == 1)
                clickAnswer(*window, store, correct == "A" ? 'B' : 'A');
            else if (number < total)
                clickAnswer(*window, store, correct[0]);
            // 超级按钮2 moves to the next question, as nextQuestion does in the other tests.
            control<QPushButton>(*window, "超级按钮2")->click();
        }
        fake.messageBoxes.clearShown();
        ModalWatcher confirmations;
        confirmations.then<HandInConfirmWindow>(pressHandIn);
        control<QPushButton>(*window, "按钮8")->click();

        const std::vector<Message>& boxes = fake.messageBoxes.shown();
        QCOMPARE(boxes.size(), std::size_t{2});
        // The result is a pass with total − 2 as the score.
        QCOMPARE(boxes[0].text,
                 QStringLiteral("恭喜你，你通过了此次考试！\r\n你的得分为 %1 分").arg(total - 2));
        // The wrong first and the blank last make 2 wrong, 1 of them blank.
        QCOMPARE(boxes[1].text, reportText(total, total - 2, 2, 1));
        QCOMPARE(state.sessionMode, SessionMode::Review);
        QCOMPARE(background(cell(*window, 0, 0)), QColor(255, 0, 0));
        QCOMPARE(background(cell(*window, 0, 1)), QColor(0, 0, 255));
        const GridCell last = cellOf(total);
        QCOMPARE(background(cell(*window, last.row, last.column)), QColor(Qt::white));
        QCOMPARE(cell(*window, last.row, last.column)->text(), QString::number(total));

        // In review 按钮8 asks only to quit; accepting returns to idle without ending the client, so
        // quits stays 0.
        control<QPushButton>(*window, "按钮8")->click();
        QCOMPARE(fake.messageBoxes.shown().back().text, qtText(text::kAskQuit));
        QCOMPARE(state.sessionMode, SessionMode::Idle);
        QVERIFY(toolbarShown(*window));
        QCOMPARE(quits, 0);
    }
};

QTEST_MAIN(TestMainWindowSessions)
#include "tst_mainwindow_sessions.moc"
