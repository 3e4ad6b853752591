/*
 * Starts a private Xvfb, talks to it through Xlib and fakes a user's input with XTest, reading the
 * screen from the root window's children; it also builds a scratch program directory and starts
 * programs on that display. Desktop holds its one connection in Private, opened by the constructor
 * and closed by the destructor, and each input method syncs so the events reach the server before
 * it returns. The wait methods poll windows() every kPollMs until their deadline and run the
 * caller's Qt events between polls. A Program is handed the desktop's display name through
 * DISPLAY, and its executable through the ProgramDir.
 */
#include "e2e/desktop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>
#include <algorithm>

#include "tools/programdata.h"

// Last: the X headers define macros (None, Bool, KeyPress) that clash with Qt.
#include <X11/Xatom.h>

#include "platform/tests/own_x_server.h"

namespace e2e {

namespace {

// Poll interval: a 15000 ms wait lists the windows at most about 300 times.
constexpr int kPollMs = 50;

// The programs a scratch directory holds, as the build leaves them.
const char* const kPrograms[] = {"examclient", "adminconsole", "考目编修"};

// Reads the UTF-8 _NET_WM_NAME; a window that lacks that property yields an empty title, and at
// most 1024 32-bit units (4096 bytes) are read.
QString windowTitle(Display* display, ::Window window) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QString title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        // UTF8_STRING has format 8, so count is a byte count.
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(count));
    }
    // The buffer belongs to Xlib and is freed whether or not a title was taken from it.
    if (data != nullptr)
        XFree(data);
    return title;
}

// The handler in force before ignoreVanishedWindows, to which every error but BadWindow is passed
// on.
XErrorHandler g_defaultErrorHandler = nullptr;

// A window may close between the listing of the screen's windows and the
// questions about each (a message box answered, a program ending): Xlib's
// default handler would end the test there. Every other error still does.
int ignoreVanishedWindows(Display* display, XErrorEvent* error) {
    // Returning 0 drops the error; the failed request reports failure, so windows() skips that
    // child.
    if (error->error_code == BadWindow)
        return 0;
    return g_defaultErrorHandler != nullptr ? g_defaultErrorHandler(display, error) : 0;
}

}  // namespace

struct Desktop::Private {
    platform::test::Xvfb xvfb;
    std::string display;
    Display* connection = nullptr;
    int clicks = 0;
};

// When Xvfb does not start or XTest is missing, connection stays null and ready() is false.
Desktop::Desktop() : d(std::make_unique<Private>()) {
    d->display = d->xvfb.start("1280x1024x24");
    if (d->display.empty())
        return;
    d->connection = XOpenDisplay(d->display.c_str());
    // The handler is process-wide; the comparison keeps a second Desktop from recording
    // ignoreVanishedWindows as the default, which would make it call itself.
    if (XErrorHandler previous = XSetErrorHandler(ignoreVanishedWindows);
        previous != ignoreVanishedWindows)
        g_defaultErrorHandler = previous;
    int unused = 0;
    // Without XTest no input can be faked, so the connection is dropped and the desktop counts as
    // not ready.
    if (d->connection != nullptr &&
        !XTestQueryExtension(d->connection, &unused, &unused, &unused, &unused)) {
        XCloseDisplay(d->connection);
        d->connection = nullptr;
    }
}

Desktop::~Desktop() {
    if (d->connection != nullptr)
        XCloseDisplay(d->connection);
}

bool Desktop::ready() const {
    return d->connection != nullptr;
}

QString Desktop::display() const {
    return QString::fromStdString(d->display);
}

// No window manager runs, so top-level windows are the root's direct children, listed bottom to
// top; unmapped and override-redirect ones (menus, tooltips) are left out.
std::vector<Window> Desktop::windows() const {
    std::vector<Window> found;
    if (!ready())
        return found;
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d->connection, DefaultRootWindow(d->connection), &root, &parent, &children,
                    &count))
        return found;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(d->connection, children[i], &attributes) ||
            attributes.map_state != IsViewable || attributes.override_redirect)
            continue;
        found.push_back({children[i], windowTitle(d->connection, children[i]), attributes.x,
                         attributes.y, attributes.width, attributes.height});
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// The windows are listed at least once even when timeoutMs is 0, and the bottom-most match in
// stacking order is returned.
std::optional<Window> Desktop::waitForWindow(const std::function<bool(const Window&)>& wanted,
                                             int timeoutMs) const {
    QDeadlineTimer deadline(timeoutMs);
    do {
        for (const Window& window : windows())
            if (wanted(window))
                return window;
        // Keeps the caller's own event loop served while the wait blocks it.
        QCoreApplication::processEvents();
        QThread::msleep(kPollMs);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

std::optional<Window> Desktop::waitForTitle(const QString& title, int timeoutMs) const {
    return waitForWindow([&](const Window& window) { return window.title == title; }, timeoutMs);
}

std::optional<Window> Desktop::waitForNewWindow(const std::vector<Window>& known,
                                                int timeoutMs) const {
    return waitForWindow(
        [&](const Window& window) {
            // Compares ids, not titles, so a new window titled like a known one still counts as
            // new.
            for (const Window& old : known)
                if (old.id == window.id)
                    return false;
            return true;
        },
        timeoutMs);
}

bool Desktop::waitUntilGone(const Window& window, int timeoutMs) const {
    QDeadlineTimer deadline(timeoutMs);
    do {
        const std::vector<Window> shown = windows();
        if (std::none_of(shown.begin(), shown.end(),
                         [&](const Window& other) { return other.id == window.id; }))
            return true;
        QCoreApplication::processEvents();
        QThread::msleep(kPollMs);
    } while (!deadline.hasExpired());
    return false;
}

// Without a window manager, raising and focusing are done directly; RevertToParent hands focus to
// the parent when the window goes.
void Desktop::focus(const Window& window) {
    XRaiseWindow(d->connection, window.id);
    XSetInputFocus(d->connection, window.id, RevertToParent, CurrentTime);
    XSync(d->connection, False);
}

// Window x and y are root coordinates, so the offset is added: a window at (100, 50) clicked at
// (483, 418) puts the pointer at (583, 468).
void Desktop::click(const Window& window, int x, int y) {
    XTestFakeMotionEvent(d->connection, DefaultScreen(d->connection), window.x + x, window.y + y,
                         CurrentTime);
    XTestFakeButtonEvent(d->connection, 1, True, CurrentTime);
    XTestFakeButtonEvent(d->connection, 1, False, CurrentTime);
    XSync(d->connection, False);
    // Counted whether or not anything lay under the pointer.
    ++d->clicks;
}

int Desktop::clicks() const {
    return d->clicks;
}

void Desktop::press(unsigned keysym) {
    // A keysym with no key in the server's map gives 0 and the press is dropped.
    const KeyCode keycode = XKeysymToKeycode(d->connection, keysym);
    if (keycode == 0)
        return;
    XTestFakeKeyEvent(d->connection, keycode, True, CurrentTime);
    XTestFakeKeyEvent(d->connection, keycode, False, CurrentTime);
    XSync(d->connection, False);
}

void Desktop::close(const Window& window) {
    // What a window manager sends when the close box is clicked; there is
    // none on this server.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.id;
    event.xclient.message_type = XInternAtom(d->connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] =
        static_cast<long>(XInternAtom(d->connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d->connection, window.id, False, NoEventMask, &event);
    XSync(d->connection, False);
}

// Stops at the first failing step with m_ready still false: no temporary directory, no program
// data, or a copy that fails.
ProgramDir::ProgramDir() {
    if (!m_dir.isValid())
        return;
    const tools::ProgramDataResult made =
        tools::makeProgramData(QStringLiteral(E2E_DATA_DIR), m_dir.path(), false);
    if (!made.ok)
        return;
    const QDir dist(QStringLiteral(E2E_DIST_DIR));
    for (const char* name : kPrograms) {
        const QString program = QString::fromUtf8(name);
        if (!QFile::copy(dist.filePath(program), m_dir.filePath(program)))
            return;
        // Owner-only read, write and execute, so the copies can be started.
        QFile::setPermissions(m_dir.filePath(program),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    m_ready = true;
}

Program::Program(const Desktop& desktop, const ProgramDir& dir, const QString& name,
                 const QString& workingDir)
    : m_process(std::make_unique<QProcess>()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), desktop.display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_process->setProcessEnvironment(environment);
    m_process->setWorkingDirectory(workingDir);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(dir.file(name), {});
    // On failure the process stays NotRunning, which running() and waitForExit() then report.
    m_process->waitForStarted();
}

Program::~Program() {
    // Kills a program the test left running so it does not outlive the test.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished();
    }
}

bool Program::running() const {
    return m_process->state() == QProcess::Running;
}

std::optional<int> Program::waitForExit(int timeoutMs) {
    // A crash ends the process yet yields nullopt, like a timeout.
    if (!m_process->waitForFinished(timeoutMs) || m_process->exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return m_process->exitCode();
}

QString Program::errors() const {
    // Reads only what has gathered since the last call, and consumes it.
    return QString::fromLocal8Bit(m_process->readAllStandardError());
}

}  // namespace e2e
