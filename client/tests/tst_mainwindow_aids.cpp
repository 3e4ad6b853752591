// The candidate's aids through the main window: questions read aloud, flags
// in the exam, and choice options in a new order. Speech, sounds and message
// boxes are the platform's fakes; the aids' function keys are real key
// presses on the window.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include "client/logic/aid_keys.h"
#include "client/logic/modes.h"
#include "client/logic/reading.h"
#include "client/logic/texts.h"
#include "client/tests/window_fixture.h"
#include "client/windows/hand_in_confirm_window.h"
#include "client/windows/main_window.h"
#include "client/windows/qt_text.h"

using namespace client;
using namespace client::test;
namespace field = store::tables::field;
namespace tables = store::tables;

namespace {

const std::string kChoice = "多长时间？\nA、6个月\nB、12个月\nC、18个月\nD、24个月";
const std::string kStatement = "驾驶机动车应当随车携带行驶证。\nA、正确  B、错误";

// A bank of a choice question followed by a true/false question. Sequential practice shows them in
// this order, so the reading tests expect the spoken texts in this order too.
std::vector<Question> twoQuestions() {
    return {{.type = tables::kChoice, .text = kChoice, .correct = "B"},
            {.type = tables::kTrueFalse, .text = kStatement, .correct = "A"}};
}

// Builds the text the fake speech should have received for a question. It uses the same spokenText
// the window reads from and converts it to QString so it compares directly with the recorded
// entries.
QString spoken(const std::string& content, QuestionKind kind) {
    return qtText(spokenText(kind, content));
}

// A candidate signed in, with the main window up and active.
struct Candidate : ClientFixture {
    // Each step runs only while ready is still true, because && short-circuits: if the program
    // directory cannot be made, start() is never called. The window is still shown, so every test
    // checks ready before using it.
    explicit Candidate(const SysPara& values, const std::vector<Question>& bank = twoQuestions()) {
        ready = makeProgramDir({"C1"}, bank, values);
        state.candidateClass = "C1";
        state.bankFile = std::string(tables::kCarBank);
        window = std::make_unique<MainWindow>(state, store(), platform(), quit());
        ready = ready && window->start();
        window->show();
        window->activateWindow();
        // A timeout here leaves ready false; the key tests need the window active to receive the
        // clicks.
        ready = ready && QTest::qWaitForWindowActive(window.get());
    }

    // Sends the press and release to the main window itself, not to whichever child holds the
    // focus.
    void key(Qt::Key key) { QTest::keyClick(window.get(), key); }
    QString pane() const { return control<QLabel>(*window, "窗格1")->text(); }
    QString questionText() const {
        return control<QPlainTextEdit>(*window, "编辑框3")->toPlainText();
    }
    // Every text the fake speech was asked to say, in order. The list grows over the fixture's
    // life, so tests compare the whole list rather than the last entry.
    const std::vector<QString>& spokenTexts() const { return fake.speech.spoken(); }

    bool ready = false;
    std::unique_ptr<MainWindow> window;
};

// The file the window plays for the sound `name`.
QString soundPath(Candidate& candidate, std::string_view name) {
    // Builds the path from the same fake installation directory the window uses, so it matches
    // what the window passed to the sound fake.
    return QFile::decodeName(candidate.fake.directories.installation().soundFile(name).c_str());
}

// The colour of the flag at the top right corner of the cell (row, column).
bool flagShown(QTableView& grid, int row, int column) {
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    const QImage image = grid.viewport()->grab().toImage();
    // Samples 2 pixels in from the cell's right and top edges, so the pixel is inside the cell and
    // clear of the grid lines. A flag counts as shown only when this pixel is exactly purple (128,
    // 0, 160).
    const QColor corner = image.pixelColor(cell.right() - 2, cell.top() + 2);
    return corner == QColor(128, 0, 160);
}

}  // namespace

class TestMainWindowAids : public QObject {
    Q_OBJECT

private slots:
    // Closes every top-level window after each test function, so a window from one case cannot
    // receive the next case's keys or clicks.
    void cleanup() { closeTopLevelWindows(); }

    void eachQuestionShownIsReadWhenTheSchoolSaysSo_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("read");
        QTest::newRow("是 reads each question: the stem and options, the statement alone")
            << "是" << true;
        QTest::newRow("否 reads nothing") << "否" << false;
        QTest::newRow("a table without the switch reads nothing") << "" << false;
    }
    void eachQuestionShownIsReadWhenTheSchoolSaysSo() {
        QFETCH(QString, stored);
        QFETCH(bool, read);
        Candidate candidate({.readAloud = stored.toStdString()});
        QVERIFY(candidate.ready);
        // Start-up alone reads nothing, even with reading on, because no question is shown yet.
        QVERIFY(candidate.spokenTexts().empty());
        // The pane lists the keyboard aid keys, and the line differs depending on whether reading
        // is on.
        QCOMPARE(candidate.pane(),
                 qtText(aidKeyLine(aidKeys(false, candidate.state.parameters.hotkeyCodes), read)));

        candidate.window->startSequentialPractice();
        // Moving to the second question shows both questions in turn, so with reading on the list
        // holds both texts, in order.
        control<QPushButton>(*candidate.window, "超级按钮2")->click();

        const std::vector<QString> expected = {spoken(kChoice, QuestionKind::Choice),
                                               spoken(kStatement, QuestionKind::TrueFalse)};
        QCOMPARE(candidate.spokenTexts(), read ? expected : std::vector<QString>{});
        // Back to idle: nothing more is read.
        candidate.fake.messageBoxes.answerNext(platform::Answer::Ok);
        candidate.window->handIn();
        QVERIFY(!candidate.fake.speech.isSpeaking());
    }

    void theCandidatesKeysSwitchRepeatAndStopTheReading_data() {
        QTest::addColumn<QString>("keypad");
        // The stored value "1" gives keypad off and "0" gives keypad on. The test reads keypadOn()
        // rather than assuming which value it got.
        QTest::newRow("function keys, keypad off") << "1";
        QTest::newRow("keypad keys, keypad on") << "0";
    }
    void theCandidatesKeysSwitchRepeatAndStopTheReading() {
        QFETCH(QString, keypad);
        Candidate candidate({.keypad = keypad.toStdString()});
        QVERIFY(candidate.ready);
        const bool onKeypad = candidate.state.parameters.keypadOn();
        const std::vector<AidKey> keys = aidKeys(onKeypad, candidate.state.parameters.hotkeyCodes);
        const auto press = [&](AidAction action) {
            // The key list is indexed by the AidAction value, so its order must follow the enum's
            // order.
            const AidKey& key = keys[static_cast<std::size_t>(action)];
            if (onKeypad)
                QVERIFY(candidate.fake.hotkeys.pressKey(key.keypadCode));
            else
                candidate.key(static_cast<Qt::Key>(Qt::Key_F1 + key.keyboardCode - 112));
        };
        candidate.window->startSequentialPractice();
        const QString first = spoken(kChoice, QuestionKind::Choice);
        // Reading is off here because readAloud is left at its default, so showing the first
        // question says nothing.
        QVERIFY(candidate.spokenTexts().empty());

        // Switching reading on reads the current question at once, and the pane switches to its
        // reading-on line.
        press(AidAction::ToggleReading);
        QCOMPARE(candidate.spokenTexts(), std::vector<QString>{first});
        QCOMPARE(candidate.pane(), qtText(aidKeyLine(keys, true)));
        // Repeating appends a second copy of the same text and leaves the speech running, which
        // the Space key below then stops.
        press(AidAction::RepeatReading);
        QCOMPARE(candidate.spokenTexts(), (std::vector<QString>{first, first}));
        QVERIFY(candidate.fake.speech.isSpeaking());

        // Any other key stops it.
        QTest::keyClick(control<QPlainTextEdit>(*candidate.window, "编辑框3"), Qt::Key_Space);
        QVERIFY(!candidate.fake.speech.isSpeaking());

        press(AidAction::ToggleReading);
        QCOMPARE(candidate.pane(), qtText(aidKeyLine(keys, false)));
        control<QPushButton>(*candidate.window, "超级按钮2")->click();
        // With reading off again, showing the next question adds nothing, so the count stays at
        // the two entries read before.
        QCOMPARE(candidate.spokenTexts().size(), std::size_t{2});
    }

    void theAnswerSoundComesFirstAndTheNextQuestionIsReadAfterIt() {
        Candidate candidate({.autoNext = "是", .readAloud = "是"});
        QVERIFY(candidate.ready);
        candidate.window->startSequentialPractice();
        // The first question is read as soon as it is shown.
        QCOMPARE(candidate.spokenTexts().size(), std::size_t{1});

        // Button B is the choice question's correct answer, so the right-answer sound plays.
        control<QPushButton>(*candidate.window, "按钮2")->click();
        // Answering stops any reading before the sound starts.
        QVERIFY(!candidate.fake.speech.isSpeaking());
        QCOMPARE(candidate.fake.sound.played().back(), soundPath(candidate, text::kSoundRight));
        // The move to the next question comes while the sound still plays.
        QTRY_COMPARE(candidate.questionText(),
                     qtText(questionText(QuestionKind::TrueFalse, kStatement)));
        // The new question is on screen but is not read while the answer sound still plays.
        QCOMPARE(candidate.spokenTexts().size(), std::size_t{1});

        // Ending the fake sound lets the reading of the new question start.
        QVERIFY(candidate.fake.sound.finishPlaying());
        QCOMPARE(candidate.spokenTexts().back(), spoken(kStatement, QuestionKind::TrueFalse));
    }

    void flagsMarkTheirCellsAndTheNextFlagKeyGoesRoundTheExam() {
        // Five questions that differ in nothing, with default parameters.
        Candidate candidate({}, std::vector<Question>(5, Question{.text = "问题"}));
        QVERIFY(candidate.ready);
        auto* grid = control<QTableView>(*candidate.window, "高级表格1");
        auto* number = control<QLabel>(*candidate.window, "标签3");

        // Not in practice.
        candidate.window->startSequentialPractice();
        candidate.key(Qt::Key_F7);
        // In practice, F7 records no flag and draws none.
        QVERIFY(candidate.state.flags.empty());
        QVERIFY(!flagShown(*grid, 0, 0));

        candidate.window->startExam();
        candidate.key(Qt::Key_F7);
        QVERIFY(flagShown(*grid, 0, 0));
        candidate.window->nextQuestion();
        candidate.window->nextQuestion();
        // Question 3 is answered before it is flagged, so its cell carries both the answered mark
        // and the flag.
        candidate.window->answer(AnswerButton::A);
        candidate.key(Qt::Key_F7);
        QVERIFY(flagShown(*grid, 0, 2));
        // Beside the answered mark: the cell keeps its colour and text.
        QCOMPARE(gridCell(*candidate.window, 0, 2)->background().color(), QColor(255, 255, 0));

        // F8 moves to the next flag after the current question and wraps round. From question 3
        // the next flag is question 1, and from question 1 it is question 3.
        candidate.key(Qt::Key_F8);
        QCOMPARE(number->text(), QStringLiteral("1"));
        QCOMPARE(grid->currentIndex().column(), 0);
        candidate.key(Qt::Key_F8);
        QCOMPARE(number->text(), QStringLiteral("3"));
        // F7 on a flagged question removes its flag and leaves the other flags in place.
        candidate.key(Qt::Key_F7);
        QVERIFY(!flagShown(*grid, 0, 2));
        QVERIFY(flagShown(*grid, 0, 0));

        // Handed in, the flags are gone; they changed nothing in the score.
        ModalWatcher confirmations;
        confirmations.then<HandInConfirmWindow>(
            [](HandInConfirmWindow& window) { control<QPushButton>(window, "按钮1")->click(); });
        // Clears earlier boxes, so front() is the result message from this hand-in.
        candidate.fake.messageBoxes.clearShown();
        candidate.window->handIn();
        QCOMPARE(candidate.fake.messageBoxes.shown().front().text,
                 qtText(resultMessage(PaperCounts{5, 1, 4, 4}, 90)));
        QCOMPARE(candidate.state.sessionMode, SessionMode::Review);
        // Review mode draws no flags.
        QVERIFY(!flagShown(*grid, 0, 0));
    }

    // 4 options drawn as {2, 0, 3, 1}: the bank's B (12个月) shows as D.
    void optionsInANewOrderStayConsistentWithWhatTheCandidateSaw_data() {
        QTest::addColumn<bool>("exam");
        QTest::newRow("practice") << false;
        QTest::newRow("exam and its review") << true;
    }
    void optionsInANewOrderStayConsistentWithWhatTheCandidateSaw() {
        QFETCH(bool, exam);
        // Only the choice question is in the bank, so the paper and the practice both hold this
        // one question.
        Candidate candidate({.shuffleOptions = "是"}, {twoQuestions().front()});
        QVERIFY(candidate.ready);
        // An exam draws its one-question paper first.
        for (int k : exam ? std::vector<int>{1, 3, 1, 2, 1} : std::vector<int>{3, 1, 2, 1})
            candidate.fake.random.queue(k);
        if (exam)
            candidate.window->startExam();
        else
            candidate.window->startSequentialPractice();
        // Shown A to D are the bank's C, A, D and B, so the correct 12个月 is now D.
        QCOMPARE(candidate.questionText(),
                 QStringLiteral("多长时间？\nA、18个月\nB、6个月\nC、24个月\nD、12个月"));

        control<QPushButton>(*candidate.window, "按钮4")->click();
        // Both the given answer and the stored correct answer are kept in the letters the
        // candidate saw, not the bank's letters.
        QCOMPARE(candidate.store().readText(field::kAnswer), std::string("D"));
        QCOMPARE(candidate.store().readText(field::kCorrectAnswer), std::string("D"));
        auto* hint = control<QLabel>(*candidate.window, "标签11");
        if (exam) {
            // optionOrder gives, for each shown position, the bank's letter ("CADB"), and it is
            // kept in the exam record for review.
            QCOMPARE(candidate.state.examRecord.question(1)->optionOrder, std::string("CADB"));
            ModalWatcher confirmations;
            confirmations.then<HandInConfirmWindow>([](HandInConfirmWindow& window) {
                control<QPushButton>(window, "按钮1")->click();
            });
            candidate.fake.messageBoxes.clearShown();
            candidate.window->handIn();
            QCOMPARE(candidate.fake.messageBoxes.shown().front().text,
                     qtText(resultMessage(PaperCounts{1, 1, 0, 0}, 90)));
            QCOMPARE(candidate.state.sessionMode, SessionMode::Review);
        } else {
            QCOMPARE(candidate.fake.sound.played().back(), soundPath(candidate, text::kSoundRight));
            // One right answer out of one question gives 100%.
            QCOMPARE(control<QLabel>(*candidate.window, "标签10")->text(), QStringLiteral("100%"));
        }
        // The cell turns blue for a right answer in both practice and exam review.
        QCOMPARE(gridCell(*candidate.window, 0, 0)->background().color(), QColor(0, 0, 255));
        QCOMPARE(hint->text(), qtText(hintText("D")));
        candidate.window->showCorrectAnswer();
        // Showing the correct answer keeps the shown letter D, not the bank's B.
        QCOMPARE(hint->text(), qtText(hintText("D")));
    }
};

QTEST_MAIN(TestMainWindowAids)
#include "tst_mainwindow_aids.moc"
