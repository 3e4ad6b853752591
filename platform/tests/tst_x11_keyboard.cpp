// Hotkeys and Num Lock on a real X server: an Xvfb of the test's own, with
// key presses faked through XTest on a second connection, as another program
// (or the keyboard) would send them.
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include "platform/tests/own_x_server.h"
#include "platform/x11_keyboard.h"

using platform::test::XKeyboard;

// Each test builds its own X11Hotkeys or X11NumLock, whose destructor ungrabs whatever is still
// registered, while m_keyboard is the one connection that fakes key presses and lock states for
// all of them.
class X11KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    // A failed check in initTestCase stops the whole run, so no test runs against a keyboard that
    // cannot fake presses.
    void initTestCase() { QVERIFY(m_keyboard.ready()); }

    // Each row names the virtual key to register, the keysym to press and the locks to set first.
    // Because registerHotkey grabs every keycode under no lock, Caps Lock, Num Lock and both, the
    // lock rows check each combination. The two Enter rows press different keysyms for virtual key
    // 13, so both of its keys must be grabbed.
    void pressedHotkeyNotifiesItsId_data() {
        QTest::addColumn<int>("virtualKey");
        QTest::addColumn<uint>("keysym");
        QTest::addColumn<bool>("numLock");
        QTest::addColumn<bool>("capsLock");

        QTest::newRow("keypad 1 with Num Lock on") << 97 << uint(XK_KP_1) << true << false;
        QTest::newRow("keypad 1 with Num Lock off") << 97 << uint(XK_KP_1) << false << false;
        QTest::newRow("keypad 1 with Num Lock and Caps Lock on")
            << 97 << uint(XK_KP_1) << true << true;
        QTest::newRow("keypad 0 with Caps Lock on") << 96 << uint(XK_KP_0) << false << true;
        QTest::newRow("keypad / ") << 111 << uint(XK_KP_Divide) << true << false;
        QTest::newRow("the main Enter key for Enter") << 13 << uint(XK_Return) << true << false;
        QTest::newRow("the keypad Enter key for Enter") << 13 << uint(XK_KP_Enter) << true << false;
        QTest::newRow("F5") << 116 << uint(XK_F5) << false << false;
        QTest::newRow("letter Q") << 81 << uint(XK_q) << false << false;
    }

    void pressedHotkeyNotifiesItsId() {
        QFETCH(int, virtualKey);
        QFETCH(uint, keysym);
        QFETCH(bool, numLock);
        QFETCH(bool, capsLock);

        // The locks are set before the press, so the key event carries the lock bits that one of
        // the four grabs must match.
        setLocks(numLock, capsLock);
        platform::X11Hotkeys hotkeys;
        QSignalSpy spy(&hotkeys, &platform::Hotkeys::activated);
        // Another hotkey first, so that the identifier checked is not simply 1.
        const int other = hotkeys.registerHotkey(virtualKey == 98 ? 99 : 98);
        const int id = hotkeys.registerHotkey(virtualKey);
        QVERIFY(other != platform::Hotkeys::kNoHotkey);
        QVERIFY(id != platform::Hotkeys::kNoHotkey);
        QVERIFY(id != other);

        press(keysym);
        // The signal arrives through a queued call, never inside press(), so QTRY_COMPARE keeps
        // the event loop turning until the count reaches 1 or it times out.
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), id);

        QVERIFY(hotkeys.unregisterHotkey(id));
        QVERIFY(hotkeys.unregisterHotkey(other));
        // Both locks are set back to off, since they stay on the shared server for the next row
        // and test.
        setLocks(false, false);
    }

    void releasedHotkeyNotifiesNothing() {
        platform::X11Hotkeys hotkeys;
        QSignalSpy spy(&hotkeys, &platform::Hotkeys::activated);
        const int id = hotkeys.registerHotkey(97);
        QVERIFY(id != platform::Hotkeys::kNoHotkey);
        QVERIFY(hotkeys.unregisterHotkey(id));
        // The first unregister removed the identifier from the grabs, so the second finds nothing
        // and returns false.
        QVERIFY(!hotkeys.unregisterHotkey(id));

        press(XK_KP_1);
        // There is no event to wait for, so the test waits a fixed 200 ms in which a still-grabbed
        // key would have been reported.
        QTest::qWait(200);
        QCOMPARE(spy.count(), 0);
        // Released for good: it can be registered again, under a new identifier.
        const int again = hotkeys.registerHotkey(97);
        QVERIFY(again != platform::Hotkeys::kNoHotkey);
        // Identifiers come from a counter that only grows, so a released identifier is not handed
        // out again.
        QVERIFY(again != id);
    }

    void keyWithModifierIsNoHotkey() {
        platform::X11Hotkeys hotkeys;
        QSignalSpy spy(&hotkeys, &platform::Hotkeys::activated);
        QVERIFY(hotkeys.registerHotkey(65) != platform::Hotkeys::kNoHotkey);

        // The grabs cover only the lock bits, so a press with Control held matches none of them.
        QVERIFY(m_keyboard.pressWith(XK_Control_L, XK_a));
        QTest::qWait(200);
        QCOMPARE(spy.count(), 0);
    }

    void keyTwiceOrHeldByAnotherProgramIsRefused() {
        platform::X11Hotkeys hotkeys;
        QVERIFY(hotkeys.registerHotkey(97) != platform::Hotkeys::kNoHotkey);
        // A virtual key that is already registered is refused before any X request is sent.
        QCOMPARE(hotkeys.registerHotkey(97), platform::Hotkeys::kNoHotkey);

        const Window root = DefaultRootWindow(m_peer);
        const KeyCode taken = XKeysymToKeycode(m_peer, XK_KP_2);
        // The peer is a separate X client, so its grab under AnyModifier makes registerHotkey's
        // checked grab fail with BadAccess.
        XGrabKey(m_peer, taken, AnyModifier, root, False, GrabModeAsync, GrabModeAsync);
        // XSync ensures the peer's grab is in place on the server before registerHotkey asks for
        // the same key.
        XSync(m_peer, False);
        QCOMPARE(hotkeys.registerHotkey(98), platform::Hotkeys::kNoHotkey);
        XUngrabKey(m_peer, taken, AnyModifier, root);
        XSync(m_peer, False);
        QVERIFY(hotkeys.registerHotkey(98) != platform::Hotkeys::kNoHotkey);
    }

    void unknownCodeIsRefused() {
        platform::X11Hotkeys hotkeys;
        QCOMPARE(hotkeys.registerHotkey(0), platform::Hotkeys::kNoHotkey);
        QCOMPARE(hotkeys.registerHotkey(144), platform::Hotkeys::kNoHotkey);
    }

    void togglingNumLockFlipsItsState() {
        platform::X11NumLock numLock;
        // The state is set through m_keyboard first, because Num Lock stays locked on the server
        // between tests.
        setLocks(false, false);
        QVERIFY(!numLock.isOn());

        numLock.toggle();
        QVERIFY(numLock.isOn());
        // Checking through the other connection as well shows that the change reached the server
        // itself.
        QVERIFY(m_keyboard.numLockOn());

        numLock.toggle();
        QVERIFY(!numLock.isOn());
        QVERIFY(!m_keyboard.numLockOn());
    }

private:
    // QVERIFY in a helper returns only from the helper, so the calling test carries on after a
    // failed press.
    void press(unsigned keysym) { QVERIFY(m_keyboard.press(keysym)); }
    void setLocks(bool numLock, bool capsLock) { m_keyboard.setLocks(numLock, capsLock); }

    XKeyboard m_keyboard;
    // Members initialize in declaration order, so m_keyboard is already built when its display is
    // read here.
    Display* const m_peer = m_keyboard.display();
};

int main(int argc, char** argv) {
    // xvfb is built before the QGuiApplication and destroyed after it, so the application's X
    // connection never outlives its server.
    platform::test::Xvfb xvfb;
    if (!platform::test::useOwnXServer(xvfb)) {
        return platform::test::kSkipped;
    }
    QGuiApplication app(argc, argv);
    X11KeyboardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11_keyboard.moc"
