// Window tests: a program directory with the platform's fakes, the controls
// of a window by name, modal windows acted on as they come up, and a clean
// screen after each test.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

#include "platform/fake_platform.h"
#include "store/fault_env.h"
#include "store/record_store.h"

namespace testsupport {

// A program directory of the test's own: its tables through store() (made
// with the makers of testsupport/tables.h), the platform's fakes in `fake`.
class ProgramDir {
public:
    ProgramDir();

    QString dir() const { return m_dir.path(); }
    store::RecordStore& store() { return m_store; }
    const store::RecordStore& store() const { return m_store; }
    // The store's environment, through which a test breaks its writes.
    store::FaultEnv& faults() { return m_faults; }
    platform::Platform platform() { return fake.platform(); }
    // Texts of the message boxes shown so far, oldest first.
    QStringList messages() const;

    platform::FakePlatform fake;

private:
    QTemporaryDir m_dir;
    store::FaultEnv m_faults;
    store::RecordStore m_store;
};

// Closes every top-level window: the cleanup after each window test, so that
// no window of one test is still up in the next.
void closeTopLevelWindows();

// The child of `window` with object name `name`, or null.
template <typename T>
T* control(QWidget& window, const char* name) {
    return window.findChild<T*>(QString::fromUtf8(name));
}

// While this lives, acts on each modal window once its exec() has brought
// it up: one queued action per window, in order; with the queue empty a
// modal window is closed by its close box. An action must close its window:
// one left open is closed at the next look and counted again, and a window
// of another type than the next action expects is closed unanswered, so
// that an unexpected window shows in seen() and count() rather than as a
// test that hangs.
class ModalWatcher : public QObject {
public:
    ModalWatcher();

    void then(std::function<void(QWidget&)> act);
    template <typename Window>
    void then(std::function<void(Window&)> act) {
        m_actions.push_back(
            {[](QWidget& window) { return dynamic_cast<Window*>(&window) != nullptr; },
             [act = std::move(act)](QWidget& window) { act(dynamic_cast<Window&>(window)); }});
    }

    // Titles of the modal windows seen, oldest first, and how many.
    const QStringList& seen() const { return m_seen; }
    int count() const { return static_cast<int>(m_seen.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Action {
        std::function<bool(QWidget&)> fits;
        std::function<void(QWidget&)> act;
    };

    void look();

    QTimer m_timer;
    std::deque<Action> m_actions;
    QStringList m_seen;
};

// A picture of `size` filled with `colour`, as the bytes of a PNG file.
QByteArray pngOf(QSize size, const QColor& colour);

}  // namespace testsupport
