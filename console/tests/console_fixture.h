// The console's window tests: a program directory of the test's own
// (testsupport::ProgramDir) that the console finds as both its program and
// its working directory, and the sign-in window answered as a user would.
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <string>
#include <vector>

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
    // 密码 of every record of reg in table order, read by a fresh store.
    std::vector<std::string> passwords() const {
        return testsupport::storedPasswords(dir().toStdString());
    }
};

// Types `password` into the sign-in window and presses 确定.
inline void typeAndSignIn(QWidget& signIn, const QString& password) {
    control<QLineEdit>(signIn, "编辑框2")->setText(password);
    control<QPushButton>(signIn, "确定按钮")->click();
}

}  // namespace console::test
