// Hotkeys and Num Lock on a real X server: an Xvfb of the test's own, with
// key presses faked through XTest on a second connection, as another program
// (or the keyboard) would send them.
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/x11_keyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Exit code that CTest counts as skipped.
constexpr int kSkipped = 77;

// An Xvfb on the first free display, which it reports through -displayfd,
// so that parallel runs never collide.
class Xvfb {
public:
    ~Xvfb() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    // The display name (":N"), or "" when Xvfb could not be started.
    std::string start() {
        int fds[2];
        if (pipe(fds) != 0) {
            return {};
        }
        m_pid = fork();
        if (m_pid == 0) {
            // The server goes with the test, even when the test is killed.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            std::freopen("/dev/null", "w", stderr);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string display;
        pollfd readable{fds[0], POLLIN, 0};
        char c = 0;
        while (m_pid > 0 && poll(&readable, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 &&
               c != '\n') {
            display += c;
        }
        close(fds[0]);
        return display.empty() ? std::string() : ":" + display;
    }

private:
    pid_t m_pid = -1;
};

}  // namespace

class X11KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        m_peer = XOpenDisplay(nullptr);
        QVERIFY(m_peer != nullptr);
        int unused = 0;
        QVERIFY(XTestQueryExtension(m_peer, &unused, &unused, &unused, &unused));
        m_numLockMask = XkbKeysymToModifiers(m_peer, XK_Num_Lock);
        QVERIFY(m_numLockMask != 0);
    }

    void cleanupTestCase() {
        if (m_peer != nullptr) {
            XCloseDisplay(m_peer);
        }
    }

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
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), id);

        QVERIFY(hotkeys.unregisterHotkey(id));
        QVERIFY(hotkeys.unregisterHotkey(other));
        setLocks(false, false);
    }

    void releasedHotkeyNotifiesNothing() {
        platform::X11Hotkeys hotkeys;
        QSignalSpy spy(&hotkeys, &platform::Hotkeys::activated);
        const int id = hotkeys.registerHotkey(97);
        QVERIFY(id != platform::Hotkeys::kNoHotkey);
        QVERIFY(hotkeys.unregisterHotkey(id));
        QVERIFY(!hotkeys.unregisterHotkey(id));

        press(XK_KP_1);
        QTest::qWait(200);
        QCOMPARE(spy.count(), 0);
        // Released for good: it can be registered again, under a new identifier.
        const int again = hotkeys.registerHotkey(97);
        QVERIFY(again != platform::Hotkeys::kNoHotkey);
        QVERIFY(again != id);
    }

    void keyWithModifierIsNoHotkey() {
        platform::X11Hotkeys hotkeys;
        QSignalSpy spy(&hotkeys, &platform::Hotkeys::activated);
        QVERIFY(hotkeys.registerHotkey(65) != platform::Hotkeys::kNoHotkey);

        const KeyCode control = XKeysymToKeycode(m_peer, XK_Control_L);
        XTestFakeKeyEvent(m_peer, control, True, CurrentTime);
        press(XK_a);
        XTestFakeKeyEvent(m_peer, control, False, CurrentTime);
        XSync(m_peer, False);
        QTest::qWait(200);
        QCOMPARE(spy.count(), 0);
    }

    void keyTwiceOrHeldByAnotherProgramIsRefused() {
        platform::X11Hotkeys hotkeys;
        QVERIFY(hotkeys.registerHotkey(97) != platform::Hotkeys::kNoHotkey);
        QCOMPARE(hotkeys.registerHotkey(97), platform::Hotkeys::kNoHotkey);

        const Window root = DefaultRootWindow(m_peer);
        const KeyCode taken = XKeysymToKeycode(m_peer, XK_KP_2);
        XGrabKey(m_peer, taken, AnyModifier, root, False, GrabModeAsync, GrabModeAsync);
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
        setLocks(false, false);
        QVERIFY(!numLock.isOn());

        numLock.toggle();
        QVERIFY(numLock.isOn());
        QVERIFY(peerNumLockOn());

        numLock.toggle();
        QVERIFY(!numLock.isOn());
        QVERIFY(!peerNumLockOn());
    }

private:
    void press(unsigned keysym) {
        const KeyCode keycode = XKeysymToKeycode(m_peer, keysym);
        QVERIFY(keycode != 0);
        XTestFakeKeyEvent(m_peer, keycode, True, CurrentTime);
        XTestFakeKeyEvent(m_peer, keycode, False, CurrentTime);
        XSync(m_peer, False);
    }

    void setLocks(bool numLock, bool capsLock) {
        const unsigned locks = m_numLockMask | LockMask;
        XkbLockModifiers(m_peer, XkbUseCoreKbd, locks,
                         (numLock ? m_numLockMask : 0) | (capsLock ? LockMask : 0));
        XSync(m_peer, False);
    }

    bool peerNumLockOn() {
        XkbStateRec state;
        XkbGetState(m_peer, XkbUseCoreKbd, &state);
        return (state.locked_mods & m_numLockMask) != 0;
    }

    Display* m_peer = nullptr;
    unsigned m_numLockMask = 0;
};

int main(int argc, char** argv) {
    Xvfb xvfb;
    const std::string display = xvfb.start();
    if (display.empty()) {
        std::fprintf(stderr, "Xvfb could not be started (package xvfb); skipped\n");
        return kSkipped;
    }
    setenv("DISPLAY", display.c_str(), 1);
    // The test runs under the window-test helper, which asks for offscreen.
    setenv("QT_QPA_PLATFORM", "xcb", 1);

    QGuiApplication app(argc, argv);
    X11KeyboardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11_keyboard.moc"
