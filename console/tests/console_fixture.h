// The console's window tests: a program directory of the test's own
// (testsupport::ProgramDir) that the console finds as both its program and
// its working directory, and the sign-in window answered as a user would.
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <string>
#include <vector>

#include "console/logic/passwords.h"
#include "platform/qt_text.h"
#include "testsupport/faults.h"
#include "testsupport/tables.h"
#include "testsupport/windows.h"

namespace console::test {

namespace tables = store::tables;

using platform::qtText;
using testsupport::closeTopLevelWindows;
using testsupport::control;
using testsupport::FailingCommits;
using testsupport::ModalWatcher;
using testsupport::User;

class ConsoleFixture : public testsupport::ProgramDir {
public:
    ConsoleFixture() {
        fake.directories.setProgramDir(dir());
        fake.directories.setWorkingDir(dir());
    }

    bool makeSysPara() {
        testsupport::SysPara values;
        values.familiarSeconds = 5;
        return testsupport::makeSysPara(store(), {values});
    }
    bool makeUsers(const std::vector<User>& users) {
        return testsupport::makeUsers(store(), users);
    }
    // Whether the records of reg, read by a fresh store, take `expected` in
    // table order (each stored as its hash, or as typed if never changed).
    bool passwordsAre(const std::vector<std::string>& expected) const {
        const auto stored = testsupport::storedPasswords(dir().toStdString());
        if (stored.size() != expected.size())
            return false;
        for (std::size_t i = 0; i < stored.size(); ++i)
            if (!passwordMatches(stored[i], expected[i]))
                return false;
        return true;
    }
};

// Types `password` into the sign-in window and presses 确定.
inline void typeAndSignIn(QWidget& signIn, const QString& password) {
    control<QLineEdit>(signIn, "编辑框2")->setText(password);
    control<QPushButton>(signIn, "确定按钮")->click();
}

}  // namespace console::test
