// An X server of the test's own (Xvfb) and a second connection to it that
// presses keys through XTest, as another program or the keyboard would.
// For the Qt tests that need a real X server; they call useOwnXServer()
// before creating their QGuiApplication.
#pragma once

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace platform::test {

// Exit code that CTest counts as skipped.
constexpr int kSkipped = 77;

// An Xvfb on the first free display, which it reports through -displayfd,
// so that parallel runs never collide.
class Xvfb {
public:
    Xvfb() = default;
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    ~Xvfb() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    // The display name (":N"), or "" when Xvfb could not be started.
    // `screen` is Xvfb's WxHxD.
    std::string start(const char* screen = "640x480x24") {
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
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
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

// Starts `xvfb` and points Qt and Xlib at it. False, with a note on stderr,
// when Xvfb is missing: the test should then exit with kSkipped.
inline bool useOwnXServer(Xvfb& xvfb) {
    const std::string display = xvfb.start();
    if (display.empty()) {
        std::fprintf(stderr, "Xvfb could not be started (package xvfb); skipped\n");
        return false;
    }
    setenv("DISPLAY", display.c_str(), 1);
    // The test runs under the window-test helper, which asks for offscreen.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

// The keyboard, seen from a connection of its own.
class XKeyboard {
public:
    XKeyboard() : m_display(XOpenDisplay(nullptr)) {
        int unused = 0;
        if (m_display != nullptr &&
            XTestQueryExtension(m_display, &unused, &unused, &unused, &unused)) {
            m_numLockMask = XkbKeysymToModifiers(m_display, XK_Num_Lock);
        }
    }
    XKeyboard(const XKeyboard&) = delete;
    XKeyboard& operator=(const XKeyboard&) = delete;

    ~XKeyboard() {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }

    // Connected, with XTest and a Num Lock modifier.
    bool ready() const { return m_numLockMask != 0; }
    Display* display() const { return m_display; }

    // Presses and releases the key of `keysym`; false when no key has it.
    bool press(unsigned keysym) {
        const KeyCode keycode = XKeysymToKeycode(m_display, keysym);
        if (keycode == 0) {
            return false;
        }
        XTestFakeKeyEvent(m_display, keycode, True, CurrentTime);
        XTestFakeKeyEvent(m_display, keycode, False, CurrentTime);
        XSync(m_display, False);
        return true;
    }

    // Holds `modifier` down while pressing `keysym`.
    bool pressWith(unsigned modifier, unsigned keysym) {
        const KeyCode held = XKeysymToKeycode(m_display, modifier);
        XTestFakeKeyEvent(m_display, held, True, CurrentTime);
        const bool pressed = press(keysym);
        XTestFakeKeyEvent(m_display, held, False, CurrentTime);
        XSync(m_display, False);
        return pressed;
    }

    void setLocks(bool numLock, bool capsLock) {
        const unsigned locks = m_numLockMask | LockMask;
        XkbLockModifiers(m_display, XkbUseCoreKbd, locks,
                         (numLock ? m_numLockMask : 0) | (capsLock ? LockMask : 0));
        XSync(m_display, False);
    }

    bool numLockOn() const {
        XkbStateRec state;
        XkbGetState(m_display, XkbUseCoreKbd, &state);
        return (state.locked_mods & m_numLockMask) != 0;
    }

private:
    Display* m_display = nullptr;
    unsigned m_numLockMask = 0;
};

}  // namespace platform::test
