// The keypad driving the real main window on a real X server: an Xvfb of the
// test's own, the hotkeys and Num Lock of the desktop, and key presses faked
// through XTest while another window has the keyboard. Message boxes and
// sounds stay fakes, so that nothing waits for a person.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "client/logic/modes.h"
#include "client/logic/presentation.h"
#include "client/tests/window_fixture.h"
#include "client/windows/hand_in_confirm_window.h"
#include "client/windows/main_window.h"
#include "client/windows/qt_text.h"
#include "platform/real_platform.h"
#include "platform/x11_keyboard.h"

// Last: the X headers define macros (None, Bool, KeyPress) that clash with Qt.
#include "platform/tests/own_x_server.h"

using namespace client;
using namespace client::test;
namespace field = store::tables::field;
namespace x = platform::test;

namespace {

std::vector<Question> bankOf(int type, const std::string& correct) {
    std::vector<Question> questions(10);
    for (std::size_t i = 0; i < questions.size(); ++i)
        questions[i] = {.type = type, .text = "q" + std::to_string(i + 1), .correct = correct};
    return questions;
}

// A signed-in candidate whose main window gets the desktop's hotkeys and
// Num Lock and the fakes for everything else.
struct DesktopClient : ClientFixture {
    DesktopClient(const std::string& keypad, const std::vector<Question>& bank) {
        ready = makeProgramDir({"C1"}, bank, {.keypad = keypad});
        state.candidateClass = "C1";
        state.bankFile = std::string(store::tables::kCarBank);
    }

    platform::Platform desktopPlatform() {
        const platform::Platform p = platform();
        return {p.messageBoxes, p.inputBox,    p.fileChooser, p.sound,  *hotkeys, numLock,
                p.programs,     p.directories, p.clock,       p.random, p.speech};
    }

    std::string answer() { return store().readText(field::kAnswer); }

    std::unique_ptr<platform::Hotkeys> hotkeys = platform::makeDesktopHotkeys();
    platform::X11NumLock numLock;
    bool ready = false;
};

// Another program's window in front, holding the keyboard: the hotkeys must
// reach the main window anyway, and never be typed here.
struct OtherWindow {
    OtherWindow() {
        edit.setWindowTitle(QStringLiteral("other program"));
        edit.show();
        edit.activateWindow();
        edit.setFocus();
    }
    QLineEdit edit;
};

QString labelText(QWidget& window, const char* name) {
    return control<QLabel>(window, name)->text();
}

}  // namespace

class TestMainWindowHotkeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_keyboard.ready()); }

    void init() { m_keyboard.setLocks(false, false); }

    void cleanup() { closeTopLevelWindows(); }

    void keypadDrivesAnExam() {
        DesktopClient client("0", bankOf(store::tables::kTrueFalse, "A"));
        QVERIFY(client.ready);
        {
            MainWindow window(client.state, client.store(), client.desktopPlatform(),
                              client.quit());
            window.start();
            window.show();
            OtherWindow other;
            QVERIFY(QTest::qWaitForWindowActive(&other.edit));
            QTRY_VERIFY(m_keyboard.numLockOn());

            press(XK_KP_5);  // 开始
            QTRY_COMPARE(client.state.sessionMode, SessionMode::Exam);
            QVERIFY(control<QPushButton>(window, "按钮1")->isHidden());
            QVERIFY(control<QPushButton>(window, "按钮4")->isHidden());

            press(XK_KP_1);  // a, its button hidden
            QTRY_COMPARE(client.answer(), std::string("A"));
            press(XK_KP_4);  // d, its button hidden
            QTRY_COMPARE(client.answer(), std::string("D"));

            press(XK_KP_Multiply);  // 帮助: nothing during an exam
            press(XK_Return);       // 下一题
            QTRY_COMPARE(labelText(window, "标签3"), QStringLiteral("2"));
            QVERIFY(labelText(window, "标签11").isEmpty());
            press(XK_KP_Subtract);  // 不会做
            QTRY_COMPARE(labelText(window, "标签3"), QStringLiteral("3"));
            press(XK_KP_Add);  // 上一题
            QTRY_COMPARE(labelText(window, "标签3"), QStringLiteral("2"));

            ModalWatcher confirmations;
            confirmations.then<HandInConfirmWindow>([](HandInConfirmWindow& w) { w.close(); });
            confirmations.then<HandInConfirmWindow>(
                [](HandInConfirmWindow& w) { control<QPushButton>(w, "按钮1")->click(); });
            press(XK_KP_6);  // 结束: asks, and the window is closed
            QTRY_COMPARE(confirmations.count(), 1);
            QCOMPARE(client.state.sessionMode, SessionMode::Exam);
            press(XK_KP_Divide);  // 交卷: asks, and the paper is handed in
            QTRY_COMPARE(client.state.sessionMode, SessionMode::Review);
            QCOMPARE(confirmations.count(), 2);

            QVERIFY(other.edit.text().isEmpty());
        }
        QTRY_VERIFY(!m_keyboard.numLockOn());
    }

    void keypadDrivesPractice() {
        DesktopClient client("0", bankOf(store::tables::kChoice, "C"));
        QVERIFY(client.ready);
        MainWindow window(client.state, client.store(), client.desktopPlatform(), client.quit());
        window.start();
        window.show();
        OtherWindow other;
        QVERIFY(QTest::qWaitForWindowActive(&other.edit));
        window.onToolbarClick(ToolbarAction::SequentialPractice);
        QCOMPARE(client.state.sessionMode, SessionMode::Sequential);

        press(XK_KP_2);  // b
        QTRY_COMPARE(client.answer(), std::string("B"));
        press(XK_KP_3);  // c
        QTRY_COMPARE(client.answer(), std::string("C"));
        press(XK_KP_Multiply);  // 帮助
        QTRY_COMPARE(labelText(window, "标签11"), qtText(hintText("C")));
        press(XK_KP_Enter);  // the keypad's Enter is 下一题 too
        QTRY_COMPARE(labelText(window, "标签3"), QStringLiteral("2"));
    }

    void switchOffCapturesNothing() {
        DesktopClient client("1", bankOf(store::tables::kChoice, "C"));
        QVERIFY(client.ready);
        MainWindow window(client.state, client.store(), client.desktopPlatform(), client.quit());
        window.start();
        window.show();
        OtherWindow other;
        QVERIFY(QTest::qWaitForWindowActive(&other.edit));
        window.onToolbarClick(ToolbarAction::SequentialPractice);
        QVERIFY(!m_keyboard.numLockOn());

        // Another program can take the keys: the window holds none of them.
        for (unsigned keysym : {XK_KP_1, XK_Return, XK_KP_Divide})
            QVERIFY2(peerCanGrab(keysym), XKeysymToString(keysym));
        QCOMPARE(client.state.sessionMode, SessionMode::Sequential);
        QVERIFY(client.answer().empty());
    }

private:
    void press(unsigned keysym) { QVERIFY(m_keyboard.press(keysym)); }

    // Whether the peer connection may grab the key, that is, no other client
    // holds it.
    bool peerCanGrab(unsigned keysym) {
        static bool refused = false;
        refused = false;
        Display* display = m_keyboard.display();
        const auto previous = XSetErrorHandler([](Display*, XErrorEvent* error) {
            refused = refused || error->error_code == BadAccess;
            return 0;
        });
        const Window root = DefaultRootWindow(display);
        const KeyCode keycode = XKeysymToKeycode(display, keysym);
        XGrabKey(display, keycode, AnyModifier, root, False, GrabModeAsync, GrabModeAsync);
        XSync(display, False);
        XUngrabKey(display, keycode, AnyModifier, root);
        XSync(display, False);
        XSetErrorHandler(previous);
        return !refused;
    }

    x::XKeyboard m_keyboard;
};

int main(int argc, char** argv) {
    x::Xvfb xvfb;
    if (!x::useOwnXServer(xvfb))
        return x::kSkipped;
    QApplication app(argc, argv);
    TestMainWindowHotkeys test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow_hotkeys.moc"
