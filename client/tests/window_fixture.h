// The exam client's window tests: a program directory of the test's own
// (testsupport::ProgramDir) with the tables the client reads at sign-in and
// start-up, the run state, and the ends of the program counted.
#pragma once

#include <QBrush>
#include <QFont>
#include <QModelIndex>
#include <QTableView>
#include <functional>
#include <optional>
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

// One cell of the answer grid 高级表格1 as the grid's model gives it.
class GridCellSeen {
public:
    explicit GridCellSeen(QModelIndex index) : m_index(index) {}
    QString text() const { return m_index.data().toString(); }
    QBrush background() const { return qvariant_cast<QBrush>(m_index.data(Qt::BackgroundRole)); }
    QFont font() const { return qvariant_cast<QFont>(m_index.data(Qt::FontRole)); }

private:
    QModelIndex m_index;
};

// The cell at (row, column) of the answer grid; nullopt where the grid holds
// nothing: off the grid, or past the last question and never marked.
inline std::optional<GridCellSeen> gridCell(QWidget& window, int row, int column) {
    const QModelIndex index = control<QTableView>(window, "高级表格1")->model()->index(row, column);
    if (!index.isValid() || !index.data().isValid())
        return std::nullopt;
    return GridCellSeen(index);
}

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
