// The exam client's window tests: a program directory of the test's own
// (testsupport::ProgramDir) with the tables the client reads at sign-in and
// start-up, the run state, and the ends of the program counted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "client/logic/run_state.h"
#include "testsupport/tables.h"
#include "testsupport/windows.h"

namespace client::test {

using testsupport::closeTopLevelWindows;
using testsupport::control;
using testsupport::ModalWatcher;
using testsupport::Question;
using testsupport::SysPara;

class ClientFixture : public testsupport::ProgramDir {
public:
    // Counts the ends of the program instead of ending it.
    std::function<void()> quit() {
        return [this] { ++quits; };
    }

    // Everything a sign-in to any of `classes` needs: sys_para, the classes,
    // one scheme row per class (category 1, ten questions) and every bank
    // with `bank`.
    bool makeProgramDir(const std::vector<std::string>& classes, const std::vector<Question>& bank,
                        const SysPara& values = {}) {
        namespace tables = store::tables;
        std::vector<testsupport::LicenceClass> rows;
        std::vector<testsupport::SchemeRow> scheme;
        for (const std::string& name : classes) {
            rows.push_back({name, "qualification of " + name});
            scheme.push_back({1, name, 10});
        }
        return testsupport::makeSysPara(store(), {values}) &&
               testsupport::makeLicenceClasses(store(), rows) &&
               testsupport::makeScheme(store(), scheme) &&
               testsupport::makeBank(store(), tables::kCarBank, bank) &&
               testsupport::makeBank(store(), tables::kMotorcycleBank, bank) &&
               testsupport::makeBank(store(), tables::kRestorationBank, bank);
    }

    RunState state;
    int quits = 0;
};

}  // namespace client::test
