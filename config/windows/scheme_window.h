// The exam scheme editor: every category's question count for each
// licence-class group in one grid; a double-click changes one count, which is
// written to 出题方案 at once.
#pragma once

#include <QDialog>
#include <string_view>
#include <vector>

#include "config/logic/scheme.h"
#include "platform/platform.h"
#include "store/record_store.h"

class QGroupBox;
class QLabel;
class QTableWidget;

namespace config {

class SchemeWindow final : public QDialog {
public:
    // Lays itself out over the whole screen with the grid's heading row;
    // start() fills the grid. The caller opens it with exec(); it returns
    // nothing of interest.
    SchemeWindow(store::RecordStore& store, platform::Platform platform, SchemeHost host,
                 QWidget* parent = nullptr);

    // Fills the grid from fl and 出题方案. When a table cannot be read the
    // failure has been reported and ready() is false; exec() then returns
    // Rejected without showing. Returns ready().
    bool start();
    bool ready() const { return m_ready; }
    int exec() override;

    // The double-click handler of 高级表格1 for cell (row, column); kNoCell
    // for a place with no cell under the cursor.
    void editCell(int row, int column);
    static constexpr int kNoCell = -1;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls(SchemeHost host);
    void layoutControls();
    void buildHeadingRow();
    bool fillGrid();
    void appendRow(const SchemeRow& row);
    void showCount(int row, int column);
    void applyEdit(int row, int column, int count, EditResult result);
    void showMessage(std::string_view text);
    void failAndClose(std::string_view text);

    store::RecordStore& m_store;
    platform::Platform m_platform;
    bool m_ready = false;
    // The grid's rows 1..n as read; a row's category number keys its edits.
    std::vector<SchemeRow> m_rows;

    QGroupBox* m_schemeBox = nullptr;  // 分组框1
    QTableWidget* m_grid = nullptr;    // 高级表格1
    QGroupBox* m_noteBox = nullptr;    // 分组框2
    QLabel* m_hint = nullptr;          // 标签1
};

}  // namespace config
