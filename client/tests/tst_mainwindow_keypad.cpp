// The keypad while the client's modal windows are open: the real message
// boxes and the hand-in window answered by hotkeys (pressed through the
// fake, on keys configured away from the shipped ones, so that only the roles
// can make them work), and no hotkey acting under a window it does not drive.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include "client/logic/modes.h"
#include "client/logic/presentation.h"
#include "client/logic/texts.h"
#include "client/tests/window_fixture.h"
#include "client/windows/hand_in_confirm_window.h"
#include "client/windows/main_window.h"
#include "client/windows/qt_text.h"
#include "config/windows/scheme_window.h"
#include "config/windows/settings_window.h"
#include "platform/qt_dialogs.h"

// QTest::addColumn and QFETCH need these metatypes so that SessionMode and ToolbarAction values
// can travel in the data-driven rows below.
Q_DECLARE_METATYPE(client::SessionMode)
Q_DECLARE_METATYPE(client::ToolbarAction)

using namespace client;
using namespace client::test;
namespace field = store::tables::field;

namespace {

// The configured keys, by role.
constexpr int kA = 97;
constexpr int kStart = 101;
constexpr int kEnd = 102;
// Enter goes to 上一题 and keypad 0 to 下一题, away from their shipped roles, so a row that confirms
// with kNext passes only if the box reads the configured key of 下一题.
constexpr int kPrevious = 13;  // Enter, which ships as 下一题
constexpr int kNext = 96;      // keypad 0
constexpr int kDontKnow = 110;
constexpr int kHelp = 106;
constexpr int kHandIn = 111;
// The key line a two-button box or the hand-in window shows under these keys: as the rows below
// exercise, 下一题's key confirms, 不会做's key cancels and 上一题's key moves the choice to the other
// button.
const QString kTwoButtonKeys = QStringLiteral("0键确认，．键取消，回车键换按钮");
const QString kOneButtonKeys = QStringLiteral("0键确认");

// In role order: the four answer keys a to d, then 开始, 结束, 上一题, 下一题, 不会做, 帮助, 交卷; moving an entry
// in this list hands its key to another role.
std::vector<int> configuredKeys() {
    return {kA, 98, 99, 100, kStart, kEnd, kPrevious, kNext, kDontKnow, kHelp, kHandIn};
}

// Signed in with the keypad on, the real message boxes, the fakes for the rest.
struct KeypadClient : ClientFixture {
    // A keypad value of "0" turns the keypad on and "1" turns it off, as
    // switchOffLeavesTheWindowsToMouseAndKeyboard uses it; the default bank is ten default
    // questions.
    explicit KeypadClient(const std::vector<Question>& bank = std::vector<Question>(10),
                          const std::string& keypad = "0") {
        // ready only records whether the program directory was made, so each test checks it before
        // building a window.
        ready = makeProgramDir({"C1"}, bank, {.keypad = keypad, .hotkeyCodes = configuredKeys()});
        state.candidateClass = "C1";
        state.bankFile = std::string(store::tables::kCarBank);
    }

    // Only the message boxes become real ones; hotkeys, sound and the rest stay fakes, so keys can
    // be pressed from inside a box's modal loop.
    platform::Platform withRealBoxes() {
        const platform::Platform p = platform();
        return {boxes,      p.inputBox,    p.fileChooser, p.sound,  p.hotkeys, p.numLock,
                p.programs, p.directories, p.clock,       p.random, p.speech};
    }

    // QVERIFY inside this helper returns from the helper alone on a failed press: the keys after
    // it are skipped and the failure is still recorded for the test.
    void press(const std::vector<int>& keys) {
        for (int key : keys)
            QVERIFY(fake.hotkeys.pressKey(key));
    }

    platform::QtMessageBoxes boxes;
    bool ready = false;
};

// Answers the next message box with `keys`, noting the key line it showed.
void answerBox(ModalWatcher& modals, KeypadClient& client, std::vector<int> keys,
               QString* keyLine = nullptr) {
    // keys is moved into the handler and keyLine must outlive the box; the box is not closed here,
    // only by the keys pressed into it.
    modals.then<QMessageBox>([&client, keys = std::move(keys), keyLine](QMessageBox& box) {
        if (keyLine != nullptr)
            *keyLine = box.informativeText();
        client.press(keys);
    });
}

}  // namespace

// Every test builds its own KeypadClient and main window, so a row's configured keys and answered
// boxes never carry over to the next.
class TestMainWindowKeypad : public QObject {
    Q_OBJECT

private slots:
    // Closes whatever a failed check left on screen, so the next row does not start under a
    // leftover modal.
    void cleanup() { closeTopLevelWindows(); }

    void keysOfTheirRolesAnswerTheStartBox_data() {
        QTest::addColumn<std::vector<int>>("keys");
        QTest::addColumn<SessionMode>("mode");
        QTest::newRow("下一题's key confirms") << std::vector{kNext} << SessionMode::Exam;
        QTest::newRow("不会做's key cancels") << std::vector{kDontKnow} << SessionMode::Idle;
        QTest::newRow("上一题's key chooses 取消 for 下一题's key")
            << std::vector{kPrevious, kNext} << SessionMode::Idle;
        // Each key before kNext must be ignored by the box; if any one of them answered it, kNext
        // would land on the exam rather than on the box.
        QTest::newRow("an answer key, 开始 and 交卷 do nothing there, then 下一题's key confirms")
            << std::vector{kA, kStart, kHandIn, kEnd, kHelp, kNext} << SessionMode::Exam;
    }
    void keysOfTheirRolesAnswerTheStartBox() {
        QFETCH(std::vector<int>, keys);
        QFETCH(SessionMode, mode);
        KeypadClient client;
        QVERIFY(client.ready);
        MainWindow window(client.state, client.store(), client.withRealBoxes(), client.quit());
        QVERIFY(window.start());
        window.show();
        QString keyLine;
        ModalWatcher modals;
        answerBox(modals, client, keys, &keyLine);

        // The start box opens inside this press and the queued handler answers it there, so by the
        // checks below the box is closed and the mode settled.
        client.press({kStart});

        QCOMPARE(modals.count(), 1);
        QCOMPARE(keyLine, kTwoButtonKeys);
        QCOMPARE(client.state.sessionMode, mode);
        // An empty stored answer after confirming shows that kA, pressed while the box was up,
        // never reached the first question.
        if (mode == SessionMode::Exam)
            QVERIFY(client.store().readText(field::kAnswer).empty());
    }

    void keysOfTheirRolesAnswerTheHandInWindow_data() {
        QTest::addColumn<std::vector<int>>("keys");
        QTest::addColumn<bool>("handedIn");
        QTest::newRow("下一题's key hands in") << std::vector{kNext} << true;
        QTest::newRow("不会做's key goes on with the exam") << std::vector{kDontKnow} << false;
        QTest::newRow("上一题's key chooses 继续考试") << std::vector{kPrevious, kNext} << false;
        // Each press of 上一题's key moves the choice once between the two buttons, so two presses
        // come back to 确认交卷 and kNext hands in.
        QTest::newRow("the choice comes round to 确认交卷")
            << std::vector{kPrevious, kPrevious, kNext} << true;
        QTest::newRow("an answer key and 交卷 again do nothing there")
            << std::vector{kA, kHandIn, kEnd, kDontKnow} << false;
    }
    void keysOfTheirRolesAnswerTheHandInWindow() {
        QFETCH(std::vector<int>, keys);
        QFETCH(bool, handedIn);
        KeypadClient client;
        QVERIFY(client.ready);
        MainWindow window(client.state, client.store(), client.withRealBoxes(), client.quit());
        QVERIFY(window.start());
        window.show();
        ModalWatcher modals;
        // Handlers run in the order queued: this one answers the start box, then the hand-in
        // window, the result box and the report box follow.
        answerBox(modals, client, {kNext});
        client.press({kStart});
        QCOMPARE(client.state.sessionMode, SessionMode::Exam);

        QString keyLine;
        modals.then<HandInConfirmWindow>([&](HandInConfirmWindow& shown) {
            keyLine = control<QLabel>(shown, "键位提示")->text();
            client.press(keys);
        });
        QString resultKeys;
        QString reportKeys;
        answerBox(modals, client, {kNext}, &resultKeys);
        // The report has two buttons: 上一题's key moves from 是 to 否 and 下一题's key confirms it,
        // leaving review off and the session idle.
        answerBox(modals, client, {kPrevious, kNext}, &reportKeys);  // 否: no review
        client.press({kHandIn});

        QCOMPARE(keyLine, kTwoButtonKeys);
        QCOMPARE(client.state.paperScored, handedIn);
        QCOMPARE(client.state.sessionMode, handedIn ? SessionMode::Idle : SessionMode::Exam);
        // Two modals when the paper stays open (start box and hand-in window), four when it is
        // handed in (plus result and report).
        QCOMPARE(modals.count(), handedIn ? 4 : 2);
        if (!handedIn)
            QVERIFY(client.store().readText(field::kAnswer).empty());
        if (handedIn) {
            QCOMPARE(resultKeys, kOneButtonKeys);
            QCOMPARE(reportKeys, kTwoButtonKeys);
        }
    }

    void switchOffLeavesTheWindowsToMouseAndKeyboard() {
        KeypadClient client(std::vector<Question>(10), "1");
        QVERIFY(client.ready);
        MainWindow window(client.state, client.store(), client.platform(), client.quit());
        QVERIFY(window.start());
        window.show();
        // The sentinel shows that the handler ran: left unchanged, it would fail the empty check
        // below.
        QString keyLine = QStringLiteral("not looked at");
        ModalWatcher modals;
        modals.then<HandInConfirmWindow>([&](HandInConfirmWindow& shown) {
            keyLine = control<QLabel>(shown, "键位提示")->text();
            // With the keypad off the window refuses a dialog key and reports false; closing it
            // keeps the exam going.
            QVERIFY(!shown.pressDialogKey(platform::DialogKey::Confirm));
            shown.close();
        });

        window.startExam();
        window.handIn();

        // The single fake box is the start question, and its key line is empty because no keys are
        // in use.
        QCOMPARE(client.fake.messageBoxes.shown().size(), std::size_t{1});
        QVERIFY(client.fake.messageBoxes.shown().front().keyLine.isEmpty());
        QVERIFY(keyLine.isEmpty());
        QCOMPARE(client.state.sessionMode, SessionMode::Exam);
    }

    // Keypad 5 under 系统设置 used to start an exam while the parameters were
    // being edited.
    void noHotkeyActsUnderTheSettingsOrSchemeWindow_data() {
        QTest::addColumn<ToolbarAction>("window");
        QTest::newRow("系统设置") << ToolbarAction::Settings;
        QTest::newRow("出题方案") << ToolbarAction::Scheme;
    }
    void noHotkeyActsUnderTheSettingsOrSchemeWindow() {
        QFETCH(ToolbarAction, window);
        KeypadClient client;
        QVERIFY(client.ready);
        QVERIFY(testsupport::makeCategories(client.store(), {{"category", 1}}));
        MainWindow main(client.state, client.store(), client.platform(), client.quit());
        QVERIFY(main.start());
        main.show();
        bool stillOpen = false;
        ModalWatcher modals;
        // A handler with no type catches whatever modal comes next, and the check inside makes
        // sure it is one of the two windows.
        modals.then([&](QWidget& shown) {
            QVERIFY(dynamic_cast<config::SettingsWindow*>(&shown) ||
                    dynamic_cast<config::SchemeWindow*>(&shown));
            // 交卷 and 结束 do nothing while idle, with or without a window.
            client.press({kStart, kA, kNext, kPrevious, kDontKnow, kHelp});
            // Still visible after the presses means no key closed or answered the window from
            // underneath.
            stillOpen = shown.isVisible();
            shown.close();
        });

        main.onToolbarClick(window);

        QCOMPARE(modals.count(), 1);
        QVERIFY(stillOpen);
        // No message box at all: 开始 under the window did not even ask to start an exam.
        QVERIFY(client.fake.messageBoxes.shown().empty());
        QCOMPARE(client.state.sessionMode, SessionMode::Idle);
        // The keys act again once the window is gone.
        client.press({kStart});
        QCOMPARE(client.state.sessionMode, SessionMode::Exam);
    }

    // 帮助 named the stored letter of a true/false answer, where the hint
    // after an answer shows its mark.
    void helpShowsATrueFalseAnswerAsItsMark() {
        const int tf = store::tables::kTrueFalse;
        // Two true/false questions whose correct answers are B then A, so 帮助 should show the wrong
        // mark first and the right mark second.
        KeypadClient client({{.type = tf, .correct = "B"}, {.type = tf, .correct = "A"}});
        QVERIFY(client.ready);
        MainWindow window(client.state, client.store(), client.platform(), client.quit());
        QVERIFY(window.start());
        window.onToolbarClick(ToolbarAction::SequentialPractice);
        QCOMPARE(client.state.sessionMode, SessionMode::Sequential);

        client.press({kHelp});
        QCOMPARE(control<QLabel>(window, "标签11")->text(), qtText(hintText(text::kMarkWrong)));
        // 下一题's key moves to the second question before 帮助 is pressed again.
        client.press({kNext, kHelp});
        QCOMPARE(control<QLabel>(window, "标签11")->text(), qtText(hintText(text::kMarkRight)));
    }
};

// QTEST_MAIN builds the QApplication and runs every private slot of the class as a test.
QTEST_MAIN(TestMainWindowKeypad)
#include "tst_mainwindow_keypad.moc"
