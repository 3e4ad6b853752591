// The programs as a user meets them: the real executables in a scratch
// program directory, started as processes on an X server of the test's own
// and driven only by what a user does there (clicks and key presses through
// XTest), never by calls into their code.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A mapped top-level window, in root (screen) coordinates.
struct Window {
    unsigned long id = 0;
    QString title;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// An Xvfb of the test's own (1280x1024) and a connection to it that sees
// the windows and fakes the user's input.
class Desktop {
public:
    Desktop();
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // False when Xvfb or XTest is missing; the test then skips.
    bool ready() const;
    // The display name (":N") for the programs started on it.
    QString display() const;

    std::vector<Window> windows() const;
    // The first window satisfying `wanted` within `timeoutMs`, polling.
    std::optional<Window> waitForWindow(const std::function<bool(const Window&)>& wanted,
                                        int timeoutMs = 15000) const;
    std::optional<Window> waitForTitle(const QString& title, int timeoutMs = 15000) const;
    // A window that is none of `known`.
    std::optional<Window> waitForNewWindow(const std::vector<Window>& known,
                                           int timeoutMs = 15000) const;
    // Whether `window` is gone from the screen within `timeoutMs`.
    bool waitUntilGone(const Window& window, int timeoutMs = 15000) const;

    // Gives `window` the keyboard, as a click on it would.
    void focus(const Window& window);
    // A left click at (x, y) of `window`'s client area.
    void click(const Window& window, int x, int y);
    // Clicks made so far, so that a test can show what needed none.
    int clicks() const;
    // Presses and releases the key of `keysym` (X11/keysymdef.h).
    void press(unsigned keysym);
    // Asks `window` to close, as its close box does.
    void close(const Window& window);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// A scratch program directory: the shipped demo tables and sounds, made
// from data/, with copies of the built programs beside them, so that each
// program takes it for its own directory.
class ProgramDir {
public:
    ProgramDir();
    bool ready() const { return m_ready; }
    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.filePath(relative); }
    // The file of table `name`.
    QString table(const QString& name) const { return file(name + QStringLiteral(".db")); }

private:
    QTemporaryDir m_dir;
    bool m_ready = false;
};

// One program started on `desktop` from the directory `workingDir`, as a
// user starting it from a shell there would.
class Program {
public:
    Program(const Desktop& desktop, const ProgramDir& dir, const QString& name,
            const QString& workingDir = QStringLiteral("/"));
    ~Program();

    bool running() const;
    // The exit status once it has ended within `timeoutMs`; nullopt if it
    // still runs (or crashed).
    std::optional<int> waitForExit(int timeoutMs = 15000);
    QString errors() const;

private:
    std::unique_ptr<QProcess> m_process;
};

}  // namespace e2e
