// The overview of one bank: its categories (table fl) in a tree on the left,
// the questions of the chosen category in a grid on the right. A double-click
// on a question, or 数据库管理, opens the record editor on it; the grid is
// filled again when the editor closes. The window itself changes no table.
#pragma once

#include <QDialog>

#include "bankedit/logic/editor_state.h"
#include "platform/platform.h"
#include "store/record_store.h"

class QMenu;
class QMenuBar;
class QStatusBar;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace bankedit {

class QuestionGridModel;
class SplitterBar;

class CategoryWindow final : public QDialog {
public:
    // Builds the controls; start() brings the window up and the caller then
    // opens it with exec(). Store, platform services and state must outlive
    // the window.
    CategoryWindow(EditorState& state, store::RecordStore& store, platform::Platform platform,
                   QWidget* parent = nullptr);

    // Notes the working directory, fits the window to the screen, fills the
    // tree from fl and leaves the grid with its headings only.
    void start();

    // The tree's index of `item`: 0 for "题库分类", k for the k-th category.
    int categoryIndexOf(const QTreeWidgetItem* item) const;

    // Handlers, public so that a test can drive them as the user would.
    void onCategorySelected(QTreeWidgetItem* item);
    // The tree item the user selected; null before any.
    QTreeWidgetItem* selectedCategory() const;
    // Opens the record editor at the 编号 of the grid's current row and fills
    // the grid again when it closes.
    void openRecordEditor();
    // 分隔条1 dragged from left edge `from` to `to` (client coordinates).
    void onSplitterMoved(int from, int to);
    void showEditMenu(const QPoint& gridPos);
    // 导入题目… and 导出题目… (import_window.h, export_window.h); the grid is
    // filled again after an import.
    void importQuestions();
    void exportQuestions();

    QMenu* editMenu() const { return m_editMenu; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kNoRow = -1;

    void createControls();
    void createMenus();
    void onCreated();
    void relayout();
    void resetQuestionGrid();
    void fillCategoryTree();
    void fillQuestionGrid();
    // Opens the record editor for grid row `row`; a row without a number
    // (the heading row, or kNoRow where no question is under the cursor)
    // opens record 1.
    void openRecordEditorAt(int row);

    EditorState& m_state;
    store::RecordStore& m_store;
    platform::Platform m_platform;

    QMenuBar* m_menuBar = nullptr;
    QMenu* m_categoryMenu = nullptr;  // 分类设置
    QMenu* m_editMenu = nullptr;      // 考目编修
    // The area between menu bar and status bar, in which tree, splitter and
    // grid are laid out by the relayout rules.
    QWidget* m_clientArea = nullptr;
    QTreeWidget* m_tree = nullptr;      // 树型框1
    SplitterBar* m_splitter = nullptr;  // 分隔条1
    QTableView* m_grid = nullptr;       // 高级表格1
    QuestionGridModel* m_rows = nullptr;
    QStatusBar* m_statusBar = nullptr;  // 状态条1
};

}  // namespace bankedit
