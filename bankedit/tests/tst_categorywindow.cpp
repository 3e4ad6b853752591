/*
 * Tests of the category window. They cover its full-screen placement, the category tree read from
 * fl, and the five-column grid whose row 0 holds headings. Clicking a tree item lists that
 * category's questions. Double-clicks and the right-click menu open the RecordEditorWindow on the
 * record given by the row's 编号. The grid is listed again after the editor closes. The tree,
 * splitter and grid are laid out on resize and on dragging. The helpers find controls by their
 * object names and number tree items the way the window does. They aim clicks at column 3 (内容),
 * the only column not fixed at 40 pixels.
 */
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "bankedit/tests/bank_fixture.h"
#include "bankedit/windows/category_window.h"
#include "bankedit/windows/qt_text.h"
#include "bankedit/windows/record_editor_window.h"
#include "bankedit/windows/texts.h"

using namespace bankedit;
using namespace bankedit::test;

namespace {

// The category tree, found by object name.
QTreeWidget* tree(CategoryWindow& window) {
    return control<QTreeWidget>(window, "树型框1");
}

// The question grid, found by object name.
QTableView* grid(CategoryWindow& window) {
    return control<QTableView>(window, "高级表格1");
}

// The grid's row count, heading row 0 included.
int rowCount(CategoryWindow& window) {
    return grid(window)->model()->rowCount();
}

// Model index of a grid cell.
QModelIndex cell(CategoryWindow& window, int row, int column) {
    return grid(window)->model()->index(row, column);
}

// A cell's text as the model shows it.
QString cellText(CategoryWindow& window, int row, int column) {
    return cell(window, row, column).data().toString();
}

// The 2-pixel bar between tree and grid.
QWidget* splitter(CategoryWindow& window) {
    return control<QWidget>(window, "分隔条1");
}

// Tree item `index` as the window numbers them: 0 "题库分类", k the k-th category.
QTreeWidgetItem* treeItem(CategoryWindow& window, int index) {
    // Example: index 2 is child(1) of 题库分类, the second category 交通信号.
    QTreeWidgetItem* all = tree(window)->topLevelItem(0);
    return index == 0 ? all : all->child(index - 1);
}

void clickTreeItem(CategoryWindow& window, int index) {
    QTreeWidget* view = tree(window);
    // Clicks at the item's centre on the viewport so the window sees a user's mouse click, not a
    // programmatic setCurrentItem.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualItemRect(treeItem(window, index)).center());
}

QPoint cellCentre(CategoryWindow& window, int row) {
    // Column 3 is the wide 内容 column, so its centre is surely inside the row.
    return grid(window)->visualRect(cell(window, row, 3)).center();
}

void doubleClickRow(CategoryWindow& window, int row) {
    QWidget* viewport = grid(window)->viewport();
    // A first click makes the row current, as a user's first click would, before the double-click.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(window, row));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, cellCentre(window, row));
}

// A point of the grid's empty area, just below its last row.
QPoint belowTheLastRow(CategoryWindow& window) {
    // One row height below the last row's bottom edge; the test asserts the point is inside the
    // viewport and hits no cell.
    const QRect last = grid(window)->visualRect(cell(window, rowCount(window) - 1, 3));
    return {last.center().x(), last.bottom() + last.height()};
}

// Column `column` of every question row of the grid (row 0 holds headings).
QStringList gridColumn(CategoryWindow& window, int column) {
    // Starts at row 1 to skip the headings.
    QStringList values;
    for (int row = 1; row < rowCount(window); ++row)
        values << cellText(window, row, column);
    return values;
}

// Ten questions where q03 carries 编号 0 and q04 编号 7.9, as hand edits
// can leave them.
std::vector<Question> oddlyNumbered() {
    // questions[2] is q03 and questions[3] is q04.
    std::vector<Question> questions = tenQuestions();
    questions[2].serial = 0;
    questions[3].serial = 7.9;
    return questions;
}

// What a record editor showed: serial is the text of 编辑框1 (编号) and text that of 编辑框2 (内容).
struct EditorSeen {
    QString serial;
    QString text;
};

// Notes what the record editor opened by the next double-click shows and
// closes it with 退出系统.
void noteEditorAndClose(ModalWatcher& modals, EditorSeen& seen) {
    modals.then<RecordEditorWindow>([&seen](RecordEditorWindow& editor) {
        // The editor is read and closed inside the callback, since it is open only while the
        // double-click is being handled.
        seen.serial = control<QLineEdit>(editor, "编辑框1")->text();
        seen.text = control<QPlainTextEdit>(editor, "编辑框2")->toPlainText();
        control<QPushButton>(editor, "按钮9")->click();
    });
}

}  // namespace

class TestCategoryWindow : public QObject {
    Q_OBJECT

private slots:
    // Closes windows a failed test left open.
    void cleanup() { closeTopLevelWindows(); }

    // 编号 and the other columns are not wide enough to show a whole question, so 内容 takes the rest.
    void createdCoversTheScreenWithTheTreeFilledAndTheGridEmpty() {
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        // A stale categoryText must be cleared by start(); the working directory set here must
        // reach state.workDir.
        fixture.state.categoryText = "left from before";
        fixture.fake.directories.setWorkingDir(QStringLiteral("/srv/school"));

        CategoryWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();

        QCOMPARE(window.windowTitle(), qtText(text::kCategoryTitle));
        QCOMPARE(window.pos(), QPoint(0, 0));
        QCOMPARE(window.size(), QGuiApplication::primaryScreen()->size());
        QCOMPARE(fixture.state.workDir, std::string("/srv/school"));
        QCOMPARE(fixture.state.categoryText, std::string());

        QTreeWidgetItem* all = tree(window)->topLevelItem(0);
        QCOMPARE(tree(window)->topLevelItemCount(), 1);
        QCOMPARE(all->text(0), qtText(text::kAllCategories));
        QVERIFY(all->isExpanded());
        QCOMPARE(all->childCount(), static_cast<int>(kCategories.size()));
        QCOMPARE(all->child(1)->text(0), qtText(kCategories[1]));
        // Tree children map to 类号 by position plus one: child(3) is category 4.
        QCOMPARE(window.categoryIndexOf(all->child(3)), 4);

        QTableView* view = grid(window);
        QCOMPARE(rowCount(window), 1);
        QCOMPARE(view->model()->columnCount(), 5);
        const QStringList headings = {"类号", "编号", "题型", "内容", "答案"};
        int columnsWidth = 0;
        for (int column = 0; column < 5; ++column) {
            QCOMPARE(cellText(window, 0, column), headings[column]);
            if (column != 3)
                QCOMPARE(view->columnWidth(column), 40);
            columnsWidth += view->columnWidth(column);
        }
        // All five columns fit beside a vertical scroll bar.
        QCOMPARE(columnsWidth, view->width() - 2 * view->frameWidth() -
                                   view->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        // No table is opened until a tree item is chosen.
        QVERIFY(fixture.store().currentTableName().empty());

        // The tree makes its first item current when it takes the focus;
        // that is not a choice, and the grid stays empty.
        window.activateWindow();
        // QTRY_VERIFY waits for the focus to be handled, which makes an item current.
        tree(window)->setFocus();
        QTRY_VERIFY(tree(window)->currentItem() != nullptr);
        QCOMPARE(rowCount(window), 1);
        QCOMPARE(fixture.state.categoryText, std::string());
    }

    // The menus exist after start() even with nothing chosen.
    void theMenusAsOnTheForm() {
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        CategoryWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();

        // The 类别 menu is found by an object name equal to its title and starts disabled.
        auto* categories = window.findChild<QMenu*>(qtText(text::kCategoryMenu));
        QVERIFY(categories);
        QVERIFY(!categories->isEnabled());
        QStringList items;
        for (QAction* action : categories->actions())
            items << (action->isSeparator() ? QStringLiteral("|") : action->text());
        QCOMPARE(items, (QStringList{"增加", "|", "修改", "|", "删除"}));
        QCOMPARE(window.editMenu()->title(), qtText(text::kEditMenu));
        QStringList editItems;
        for (QAction* action : window.editMenu()->actions())
            editItems << (action->isSeparator() ? QStringLiteral("|") : action->text());
        QCOMPARE(editItems, (QStringList{"数据库管理", "|", "导入题目…", "导出题目…"}));
    }

    // Category 2 holds questions i with (i-1)%3+1 == 2, i.e. q02, q05, q08; category 4 (机动车构造) has
    // none.
    void selectingATreeItemListsItsQuestions_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("categories");
        QTest::newRow("题库分类 lists the whole bank in stored order")
            << 0
            << QStringList{"q01", "q02", "q03", "q04", "q05", "q06", "q07", "q08", "q09", "q10"}
            << QStringList{"1", "2", "3", "1", "2", "3", "1", "2", "3", "1"};
        QTest::newRow("the second category lists exactly its questions in stored order")
            << 2 << QStringList{"q02", "q05", "q08"} << QStringList{"2", "2", "2"};
        QTest::newRow("a category without questions leaves the headings only")
            << 4 << QStringList{} << QStringList{};
    }
    // categoryText becomes the clicked item's text, and the heading of column 3 is kGridText.
    void selectingATreeItemListsItsQuestions() {
        QFETCH(int, item);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, categories);
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        CategoryWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();

        clickTreeItem(window, item);

        QCOMPARE(qtText(fixture.state.categoryText), treeItem(window, item)->text(0));
        QCOMPARE(gridColumn(window, 3), texts);
        QCOMPARE(gridColumn(window, 0), categories);
        QCOMPARE(cellText(window, 0, 3), qtText(text::kGridText));
        if (!texts.isEmpty()) {
            // Row 1 in full: 类号, 编号, 题型, 内容, 正确答案.
            QStringList first;
            for (int column = 0; column < 5; ++column)
                first << cellText(window, 1, column);
            // n comes from the text, e.g. "q02" gives 2: 编号 "2", 题型 "1" for even n (choice) and
            // "0" for odd, and 正确答案 "C" for even, "B" for odd. tenQuestions' 答案 is "X", so B or C
            // in the fifth column shows it holds 正确答案.
            const int n = texts.front().mid(1).toInt();
            QCOMPARE(first, (QStringList{categories.front(), QString::number(n), n % 2 ? "0" : "1",
                                         texts.front(), n % 2 ? "B" : "C"}));
        }
    }

    // The bank is removed after it was made, and the state still names it.
    void aMissingBankLeavesTheHeadingsOnly() {
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        QVERIFY(testsupport::removeTable(fixture.store(), tables::kCarBank));
        CategoryWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();

        clickTreeItem(window, 0);

        // A missing table lists nothing and raises no message box.
        QCOMPARE(rowCount(window), 1);
        QVERIFY(fixture.messages().isEmpty());
    }

    // item -1 means no tree click; row 0 is the heading row.
    void doubleClickOpensTheRecordOfTheRowsSerial_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("shown");
        QTest::newRow("right after opening, the heading row opens record 1") << -1 << 0 << "q01";
        QTest::newRow("a question's row opens the record of its 编号") << 0 << 5 << "q05";
        // In category 2 grid row 2 is q05, so record 5 opens, not record 2.
        QTest::newRow("in a category the row's 编号 decides, not its position") << 2 << 2 << "q05";
        // In the whole bank row 3 is q03 with 编号 0, which opens record 1 (q01).
        QTest::newRow("编号 0 opens record 1") << 0 << 3 << "q01";
        // Row 4 is q04 with 编号 7.9; it opens record 7 (q07), the fraction dropped.
        QTest::newRow("编号 7.9 opens record 7") << 0 << 4 << "q07";
    }
    void doubleClickOpensTheRecordOfTheRowsSerial() {
        QFETCH(int, item);
        QFETCH(int, row);
        QFETCH(QString, shown);
        BankFixture fixture;
        // makeStandard is not used because the bank needs the odd numbering, so bankName is set by
        // hand.
        QVERIFY(fixture.makeCategories());
        QVERIFY(testsupport::makeBank(fixture.store(), tables::kCarBank, oddlyNumbered()));
        fixture.state.bankName = std::string(tables::kCarBank);
        CategoryWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();
        if (item >= 0)
            clickTreeItem(window, item);

        EditorSeen seen;
        ModalWatcher modals;
        noteEditorAndClose(modals, seen);
        doubleClickRow(window, row);

        QCOMPARE(seen.text, shown);
        // Once the editor quits, no modal window is left.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // No question under the cursor: as on the heading row, record 1.
    void doubleClickOnTheEmptyAreaOpensRecord1_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("chosenRow");
        // Only the heading row is listed, so almost all of the viewport is empty.
        QTest::newRow("right after opening, the grid is nearly all empty area") << -1 << 0;
        // Row 2 of category 2 is chosen first; the empty-area double-click must still ignore it.
        QTest::newRow("below a category's questions, whichever row was chosen") << 2 << 2;
    }
    void doubleClickOnTheEmptyAreaOpensRecord1() {
        QFETCH(int, item);
        QFETCH(int, chosenRow);
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        // A startRecord of 9 left from before must not be reused: the editor must show 1.
        fixture.state.startRecord = 9;
        CategoryWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();
        if (item >= 0)
            clickTreeItem(window, item);
        QWidget* viewport = grid(window)->viewport();
        if (chosenRow > 0)
            QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(window, chosenRow));
        const QPoint empty = belowTheLastRow(window);
        QVERIFY(viewport->rect().contains(empty));
        QVERIFY(!grid(window)->indexAt(empty).isValid());

        EditorSeen seen;
        ModalWatcher modals;
        noteEditorAndClose(modals, seen);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, empty);

        QCOMPARE(seen.serial, QStringLiteral("1"));
        QCOMPARE(seen.text, QStringLiteral("q01"));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // Row 1 of category 2 is q02, so the editor opens on record 2.
    void theGridShowsTheEditorsChangesForTheSameCategory() {
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        CategoryWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();
        clickTreeItem(window, 2);

        // In the editor: change q02's text and save, then delete q05.
        ModalWatcher modals;
        modals.then<RecordEditorWindow>([](RecordEditorWindow& editor) {
            control<QPlainTextEdit>(editor, "编辑框2")->setPlainText(QStringLiteral("q02 changed"));
            // 按钮11 saves the changed text; 编辑框8 with 按钮13 goes to record 5, 按钮8 deletes it, and
            // 按钮9 quits.
            control<QPushButton>(editor, "按钮11")->click();
            control<QLineEdit>(editor, "编辑框8")->setText(QStringLiteral("5"));
            control<QPushButton>(editor, "按钮13")->click();
            control<QPushButton>(editor, "按钮8")->click();
            control<QPushButton>(editor, "按钮9")->click();
        });
        doubleClickRow(window, 1);

        // q05 is gone and q08, record 8 before, now shows 编号 7. The records after the deleted one
        // are renumbered, and the grid is relisted for the same category once the editor closes.
        QCOMPARE(gridColumn(window, 3), (QStringList{"q02 changed", "q08"}));
        QCOMPARE(gridColumn(window, 1), (QStringList{"2", "7"}));
    }

    void theRightClickMenuOpensTheRecordOfTheRow() {
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        CategoryWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();
        clickTreeItem(window, 0);

        QWidget* viewport = grid(window)->viewport();
        const QPoint at = cellCentre(window, 6);
        // Press, context-menu event and release are sent separately to stand in for a real
        // right-click.
        QTest::mousePress(viewport, Qt::RightButton, {}, at);
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &rightClick);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, at);

        // The right-click pops up the 编辑 menu itself.
        QCOMPARE(QApplication::activePopupWidget(), window.editMenu());
        window.editMenu()->close();
        EditorSeen seen;
        ModalWatcher modals;
        noteEditorAndClose(modals, seen);
        // The first action, 数据库管理, opens the record of the right-clicked row, grid row 6 (q06).
        window.editMenu()->actions().front()->trigger();
        QCOMPARE(seen.text, QStringLiteral("q06"));
    }

    // The layout is checked after a resize, not at the full-screen start size.
    void resizingRelaysTreeSplitterAndGrid() {
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        CategoryWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();

        window.resize(700, 500);
        QWidget* client = tree(window)->parentWidget();
        // The tree is 168 wide, the splitter 2 wide at x 168, and the grid runs from x 170 to the
        // client's right edge. All three are one pixel shorter than the client area.
        QCOMPARE(tree(window)->geometry(), QRect(0, 0, 168, client->height() - 1));
        QCOMPARE(splitter(window)->geometry(), QRect(168, 0, 2, client->height() - 1));
        QCOMPARE(grid(window)->geometry(),
                 QRect(170, 0, client->width() - 170, client->height() - 1));
        // The client area ends above the window's bottom edge.
        QVERIFY(client->geometry().bottom() < window.height() - 1);
    }

    // The tree starts 168 wide, so 50 to the right gives 218 and 60 to the left 108; 500 to the
    // left is held at 0.
    void draggingTheSplitterSharesTheWidth_data() {
        QTest::addColumn<int>("by");
        QTest::addColumn<int>("treeWidth");
        QTest::newRow("to the right widens the tree") << 50 << 218;
        QTest::newRow("to the left widens the grid") << -60 << 108;
        QTest::newRow("past the left edge stops at it") << -500 << 0;
    }
    void draggingTheSplitterSharesTheWidth() {
        QFETCH(int, by);
        QFETCH(int, treeWidth);
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        CategoryWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();
        window.resize(700, 500);
        QWidget* bar = splitter(window);
        const int gridRight = grid(window)->geometry().right();

        // x 1 lies inside the 2-pixel bar; the drag moves it by `by`.
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(1, 100));
        QTest::mouseMove(bar, QPoint(1 + by, 100));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(1 + by, 100));

        QCOMPARE(tree(window)->width(), treeWidth);
        QCOMPARE(bar->x(), treeWidth);
        QCOMPARE(grid(window)->x(), treeWidth + 2);
        // The grid's right edge does not move: only the split between tree and grid changes.
        QCOMPARE(grid(window)->geometry().right(), gridRight);
    }
};

// QTEST_MAIN provides main() and runs each private slot as a test.
QTEST_MAIN(TestCategoryWindow)
#include "tst_categorywindow.moc"
