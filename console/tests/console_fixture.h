// A program directory for the console's window tests, built afresh in a
// temporary directory, and a way to act on the modal windows the console
// opens with exec().
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/logic/console_state.h"
#include "platform/fake_platform.h"
#include "platform/qt_text.h"
#include "store/fault_env.h"
#include "store/fault_points.h"
#include "store/record_store.h"
#include "store/tables.h"

namespace console::testing {

namespace tables = store::tables;
using platform::qtText;

struct User {
    std::string name;
    std::string password;
    std::string role = "2";
    std::string status = "有效";
};

class ConsoleFixture {
public:
    ConsoleFixture() : m_store(m_dir.path().toStdString(), {.env = &m_faults}) {
        fake.directories.setProgramDir(m_dir.path());
        fake.directories.setWorkingDir(m_dir.path());
    }

    QString dir() const { return m_dir.path(); }
    store::RecordStore& store() { return m_store; }
    store::FaultEnv& faults() { return m_faults; }
    platform::Platform platform() { return fake.platform(); }

    bool makeSysPara() {
        if (!m_store.createTable(tables::kSysPara, tables::sysParaLayout(),
                                 tables::kAccessPassword) ||
            !m_store.openTable(tables::kSysPara, tables::kAccessPassword))
            return false;
        std::vector<store::Value> record = {"东门驾校", 90, 5, 45, "否", "是", "1"};
        for (int code : tables::defaultHotkeyCodes())
            record.emplace_back(code);
        const bool ok = m_store.appendRecord(record);
        m_store.closeAllTables();
        return ok;
    }

    bool makeUsers(const std::vector<User>& users) {
        if (!m_store.createTable(tables::kUsers, tables::userLayout(), tables::kAccessPassword) ||
            !m_store.openTable(tables::kUsers, tables::kAccessPassword))
            return false;
        bool ok = true;
        for (const User& user : users)
            ok = ok && m_store.appendRecord({user.name, user.password, user.role, user.status});
        m_store.closeAllTables();
        return ok;
    }

    // 密码 of every record of reg in table order, read by a fresh store.
    std::vector<std::string> passwords() const {
        store::RecordStore reader(m_dir.path().toStdString());
        std::vector<std::string> result;
        if (!reader.openTable(tables::kUsers, tables::kAccessPassword))
            return result;
        for (reader.goFirst(); !reader.atEnd(); reader.skip())
            result.push_back(reader.readText(tables::field::kPassword));
        return result;
    }

    // Texts of the message boxes shown so far.
    QStringList messages() const {
        QStringList texts;
        for (const platform::Message& message : fake.messageBoxes.shown())
            texts << message.text;
        return texts;
    }

    platform::FakePlatform fake;

private:
    QTemporaryDir m_dir;
    store::FaultEnv m_faults;
    store::RecordStore m_store;
};

// Every write of the fixture's store fails at its commit, as on a full disk,
// for as long as this lives.
class FailingCommits {
public:
    explicit FailingCommits(store::FaultEnv& faults) : m_faults(faults) {
        m_faults.failAt(store::points::kCommit);
    }
    ~FailingCommits() { m_faults.setHook(nullptr); }
    FailingCommits(const FailingCommits&) = delete;
    FailingCommits& operator=(const FailingCommits&) = delete;

private:
    store::FaultEnv& m_faults;
};

template <typename W>
W* control(QWidget& window, const char* name) {
    return window.findChild<W*>(QString::fromUtf8(name));
}

// Acts on each modal window as it comes up, one queued action per window;
// with the queue empty a modal window is closed by its close box, so that an
// unexpected window shows up in the log rather than as a hanging test.
class ModalWatcher {
public:
    ModalWatcher() {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start(5);
    }

    void then(std::function<void(QWidget&)> action) { m_actions.push_back(std::move(action)); }

    // Titles of the modal windows seen, oldest first.
    const QStringList& seen() const { return m_seen; }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        // A dynamic property marks a window already acted on; its address
        // may come back for the next one.
        if (!modal || modal->property("watched").toBool())
            return;
        modal->setProperty("watched", true);
        m_seen << modal->windowTitle();
        if (m_actions.empty()) {
            modal->close();
            return;
        }
        auto action = std::move(m_actions.front());
        m_actions.pop_front();
        action(*modal);
    }

    QTimer m_poll;
    std::deque<std::function<void(QWidget&)>> m_actions;
    QStringList m_seen;
};

// Types `password` into the sign-in window and presses 确定.
inline void typeAndSignIn(QWidget& signIn, const QString& password) {
    control<QLineEdit>(signIn, "编辑框2")->setText(password);
    control<QPushButton>(signIn, "确定按钮")->click();
}

}  // namespace console::testing
