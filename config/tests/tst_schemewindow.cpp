/*
 * Drives SchemeWindow over a store in a program directory of each test's own, with a fake platform
 * that answers the input box and records message boxes. The checks cover the full-screen layout,
 * the grid built from the category table and the scheme table, a double-click that writes a count
 * at once, the places that are refused, edits that must not be stored, and an edit on the demo
 * data read back by a fresh store. Most checks also compare what a store opened afresh reads and
 * whether a table is left current.
 */
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "config/logic/texts.h"
#include "config/windows/scheme_window.h"
#include "platform/fake_platform.h"
#include "platform/qt_text.h"
#include "store/record_store.h"
#include "store/tables.h"
#include "testsupport/faults.h"
#include "testsupport/tables.h"
#include "testsupport/windows.h"
#include "tools/programdata.h"

using namespace config;
namespace tables = store::tables;
namespace field = store::tables::field;

// Lets QFETCH take these types as data columns.
Q_DECLARE_METATYPE(config::SchemeHost)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// The fixed texts are UTF-8 string views; every comparison with widget text goes through this
// conversion.
QString qt(std::string_view text) {
    return platform::qtText(text);
}

// Groups 0 and 3 are grid columns 1 and 4, headed "C1 C2 C3 C4" and "M" in the expected rows
// below.
const std::string kCars(tables::licenceClassGroups()[0]);
const std::string kMotorcycles(tables::licenceClassGroups()[3]);

using Dump = testsupport::SchemeDump;
using testsupport::FailingCommits;

// fl and 出题方案 in a program directory of the test's own.
class SchemeFixture : public testsupport::ProgramDir {
public:
    bool make(const std::vector<testsupport::Category>& categories,
              const std::vector<testsupport::SchemeRow>& scheme) {
        // The scheme is only made when the categories were, since && stops at the first failure.
        return testsupport::makeCategories(store(), categories) &&
               testsupport::makeScheme(store(), scheme);
    }

    // The standard small scheme: two categories, (2, M) has no record.
    bool makeSmall() {
        // Category 1 has counts 10 and 11, category 2 only 20, so grid cell (2, 4) has no record
        // behind it.
        return make({{"法规", 1}, {"信号", 2}},
                    {{1, kCars, 10}, {1, kMotorcycles, 11}, {2, kCars, 20}});
    }

    // 出题方案 as a store opened afresh reads it, as the next exam draw would.
    Dump schemeOnDisk() const { return testsupport::schemeOnDisk(dir().toStdString()); }

    std::vector<QString> shownMessages() const {
        // Copied into a vector so that the whole list of shown messages compares with ==.
        const QStringList texts = messages();
        return {texts.begin(), texts.end()};
    }
};

QTableWidget* grid(SchemeWindow& window) {
    // findChild gives nullptr when no child has this name, and every caller dereferences the
    // result.
    return window.findChild<QTableWidget*>(QStringLiteral("高级表格1"));
}

QString cellText(SchemeWindow& window, int row, int column) {
    QTableWidgetItem* item = grid(window)->item(row, column);
    // "<no item>" keeps a missing item apart from an item with empty text.
    return item ? item->text() : QStringLiteral("<no item>");
}

void doubleClickCell(SchemeWindow& window, int row, int column) {
    QTableWidget* table = grid(window);
    // visualRect is in viewport coordinates, so the clicks go to the viewport, not to the table.
    const QRect rect = table->visualRect(table->model()->index(row, column));
    // The view acts on a double-click only on the cell its press went to.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, rect.center());
}

// A double-click on the grid's empty area, just below its last row.
void doubleClickBelowTheLastRow(SchemeWindow& window) {
    QTableWidget* table = grid(window);
    const QRect last = table->visualRect(table->model()->index(table->rowCount() - 1, 1));
    // One row height below the last row's bottom edge: inside the viewport for the small grids
    // here, but on no cell.
    const QPoint empty(last.center().x(), last.bottom() + last.height());
    // Both checks guard the premise: a point outside the viewport or on a cell would not test the
    // empty area.
    QVERIFY(table->viewport()->rect().contains(empty));
    QVERIFY(!table->indexAt(empty).isValid());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, empty);
}

// The demo tables in `dir`, as the build ships them.
bool makeDemoData(const QString& dir) {
    return tools::makeProgramData(QStringLiteral(CONFIG_DATA_DIR), dir, true).ok;
}

// Gives an empty array when the file does not open and when its JSON is not an array, so one
// isEmpty check catches both.
QJsonArray demoSource(const char* table) {
    QFile file(QStringLiteral(CONFIG_DATA_DIR "/tables/%1.json").arg(QString::fromUtf8(table)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

}  // namespace

class TestSchemeWindow : public QObject {
    Q_OBJECT

private slots:
    // Closes the windows and message boxes of one test before the next starts.
    void cleanup() { testsupport::closeTopLevelWindows(); }

    void showsTheSchemeOverTheWholeScreen_data() {
        QTest::addColumn<SchemeHost>("host");
        QTest::addColumn<QString>("hint");
        // Only the exam client host appends kRestartHint to the edit hint.
        QTest::newRow("in the exam client the hint asks for a restart")
            << SchemeHost::ExamClient << qt(text::kEditHint) + qt(text::kRestartHint);
        QTest::newRow("in the console it does not") << SchemeHost::Console << qt(text::kEditHint);
    }
    void showsTheSchemeOverTheWholeScreen() {
        QFETCH(SchemeHost, host);
        QFETCH(QString, hint);
        SchemeFixture fixture;
        QVERIFY(fixture.makeSmall());
        SchemeWindow window(fixture.store(), fixture.fake.platform(), host);
        window.start();
        QVERIFY(window.ready());
        QVERIFY(fixture.fake.messageBoxes.shown().empty());

        QCOMPARE(window.windowTitle(), qt(text::kTitle));
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("标签1"))->text(), hint);
        auto* schemeBox = window.findChild<QGroupBox*>(QStringLiteral("分组框1"));
        auto* noteBox = window.findChild<QGroupBox*>(QStringLiteral("分组框2"));
        QCOMPARE(schemeBox->title(), qt(text::kSchemeBox));
        QCOMPARE(noteBox->title(), qt(text::kNoteBox));

        // On a 1920x1080 screen: window 1919x1079 at (0, 0), scheme box 1899x979, grid 1879x849,
        // with the note box right below the grid and as wide.
        const QSize screen = QGuiApplication::primaryScreen()->size();
        QCOMPARE(window.pos(), QPoint(0, 0));
        QCOMPARE(window.size(), screen - QSize(1, 1));
        QCOMPARE(schemeBox->size(), window.size() - QSize(20, 100));
        QTableWidget* table = grid(window);
        QCOMPARE(table->size(), schemeBox->size() - QSize(20, 130));
        QCOMPARE(noteBox->y(), table->y() + table->height());
        QCOMPARE(noteBox->width(), table->width());

        // One heading row plus a row per category; column 0 holds the names, the other six one
        // licence class group each.
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->columnCount(), 7);
        QCOMPARE(table->columnWidth(0), 468);
        // A pair without a scheme record shows "", not 0.
        const QStringList expected[] = {{qt(text::kCornerHeading), "C1 C2 C3 C4", "A1 A3 B1",
                                         "A2 B2", "M", "D E F", "恢复驾驶"},
                                        {"法规", "10", "", "", "11", "", ""},
                                        {"信号", "20", "", "", "", "", ""}};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 7; ++column)
                QCOMPARE(cellText(window, row, column), expected[row].at(column));
        // The window has read and closed its tables by the time it is ready.
        QCOMPARE(fixture.store().currentTableName(), std::string());
    }

    void doubleClickWritesTheCountAtOnce() {
        SchemeFixture fixture;
        QVERIFY(fixture.makeSmall());
        SchemeWindow window(fixture.store(), fixture.fake.platform(), SchemeHost::Console);
        window.start();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The fake input box gives 7 on its next request.
        fixture.fake.inputBox.answerNext(7);

        // Row 1, column 4 is category 1 with group "M", whose count of 11 becomes the input box's
        // initial text.
        doubleClickCell(window, 1, 4);

        const platform::InputRequest expected{.title = qt(text::kInputTitle),
                                              .prompt = qt(text::kInputPrompt),
                                              .initialText = QStringLiteral("11")};
        QCOMPARE(fixture.fake.inputBox.shown().size(), 1u);
        QVERIFY(fixture.fake.inputBox.shown().front() == expected);
        QCOMPARE(cellText(window, 1, 4), QStringLiteral("7"));
        QVERIFY(fixture.fake.messageBoxes.shown().empty());
        QVERIFY(window.isVisible());
        // The count is on disk right after the input box, with no further button.
        QVERIFY(fixture.schemeOnDisk() ==
                (Dump{{1, kCars, 10}, {1, kMotorcycles, 7}, {2, kCars, 20}}));
        QCOMPARE(fixture.store().currentTableName(), std::string());
    }

    // Places that must not reach the input box, and what the user is told.
    void cellsWithoutACountAreRefused_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("message");
        const QString notEditable = qt(text::kNotEditable);
        QTest::newRow("the heading row") << 0 << 1 << notEditable;
        QTest::newRow("the corner heading") << 0 << 0 << notEditable;
        QTest::newRow("a category name") << 2 << 0 << notEditable;
        QTest::newRow("a pair without a scheme record") << 2 << 4 << qt(text::kNoSchemeRecord);
        // Row -1: the empty area below the rows, after a count was chosen.
        QTest::newRow("the empty area below the rows") << -1 << 1 << notEditable;
    }
    void cellsWithoutACountAreRefused() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, message);
        SchemeFixture fixture;
        QVERIFY(fixture.makeSmall());
        const Dump before = fixture.schemeOnDisk();
        SchemeWindow window(fixture.store(), fixture.fake.platform(), SchemeHost::Console);
        window.start();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        if (row >= 0) {
            doubleClickCell(window, row, column);
        } else {
            QTableWidget* table = grid(window);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualRect(table->model()->index(1, column)).center());
            doubleClickBelowTheLastRow(window);
        }

        QVERIFY(fixture.fake.inputBox.shown().empty());
        QVERIFY(fixture.shownMessages() == std::vector<QString>{message});
        // Every refusal is shown with the plain icon.
        QCOMPARE(fixture.fake.messageBoxes.shown().front().icon, platform::Icon::Plain);
        QVERIFY(fixture.schemeOnDisk() == before);
        // A refused click on (2, 4) does not add a record there.
        QCOMPARE(cellText(window, 2, 4), QString());
        QVERIFY(window.isVisible());
    }

    // The grid is then nearly all empty area: every double-click is refused.
    void emptyCategoryTableLeavesOnlyTheHeadingRow() {
        SchemeFixture fixture;
        // With no categories the grid has only its heading row, so each of the three double-clicks
        // below brings its own kNotEditable, the repeat in the empty area included.
        QVERIFY(fixture.make({}, {{1, kCars, 10}}));
        SchemeWindow window(fixture.store(), fixture.fake.platform(), SchemeHost::Console);
        window.start();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(grid(window)->rowCount(), 1);

        doubleClickCell(window, 0, 1);
        doubleClickBelowTheLastRow(window);
        doubleClickBelowTheLastRow(window);

        QVERIFY(fixture.fake.inputBox.shown().empty());
        QVERIFY(fixture.shownMessages() == std::vector<QString>(3, qt(text::kNotEditable)));
        QVERIFY(window.isVisible());
    }

    // Edits that reach the input box but must not be stored.
    void editsThatAreNotStored_data() {
        QTest::addColumn<std::optional<int>>("typed");
        QTest::addColumn<QString>("removeBeforeEdit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("writeFails");
        // A cancelled input box shows no message and leaves the window open.
        QTest::newRow("cancel") << std::optional<int>() << QString() << QString() << false << false;
        QTest::newRow("negative count")
            << std::optional<int>(-1) << QString() << qt(text::kCountOutOfRange) << false << false;
        QTest::newRow("count beyond 16 bits") << std::optional<int>(40000) << QString()
                                              << qt(text::kCountOutOfRange) << false << false;
        // A table removed after start is found missing only at the edit: the message is shown and
        // the window closes.
        QTest::newRow("category table gone meanwhile")
            << std::optional<int>(5) << qt(tables::kCategories) << qt(text::kOpenCategoriesFailed)
            << true << false;
        QTest::newRow("scheme table gone meanwhile")
            << std::optional<int>(5) << qt(tables::kExamScheme) << qt(text::kOpenSchemeFailed)
            << true << false;
        // The failing write keeps the window open and leaves 10 on disk.
        QTest::newRow("the write fails")
            << std::optional<int>(5) << QString() << qt(text::kWriteFailed) << false << true;
    }
    void editsThatAreNotStored() {
        QFETCH(std::optional<int>, typed);
        QFETCH(QString, removeBeforeEdit);
        QFETCH(QString, message);
        QFETCH(bool, closes);
        QFETCH(bool, writeFails);
        SchemeFixture fixture;
        QVERIFY(fixture.makeSmall());
        SchemeWindow window(fixture.store(), fixture.fake.platform(), SchemeHost::Console);
        window.start();
        window.show();
        // Taken after start, so it is the scheme the window showed.
        const Dump before = fixture.schemeOnDisk();
        if (!removeBeforeEdit.isEmpty())
            QVERIFY(testsupport::removeTable(fixture.store(), removeBeforeEdit.toStdString()));
        fixture.fake.inputBox.answerNext(typed);

        {
            // The fault lives only in this block, around editCell alone, so it ends before the
            // checks below.
            std::optional<FailingCommits> failing;
            if (writeFails)
                failing.emplace(fixture.faults());
            window.editCell(1, 1);
        }

        QCOMPARE(fixture.fake.inputBox.shown().size(), 1u);
        // In every case the cell keeps its shown count of 10.
        QCOMPARE(cellText(window, 1, 1), QStringLiteral("10"));
        QVERIFY(fixture.shownMessages() ==
                (message.isEmpty() ? std::vector<QString>{} : std::vector<QString>{message}));
        QCOMPARE(window.isVisible(), !closes);
        // Compared only when no table was removed.
        if (removeBeforeEdit.isEmpty())
            QVERIFY(fixture.schemeOnDisk() == before);
    }

    void categoryNoLongerInFlClosesTheWindowUnwritten() {
        SchemeFixture fixture;
        QVERIFY(fixture.makeSmall());
        SchemeWindow window(fixture.store(), fixture.fake.platform(), SchemeHost::Console);
        window.start();
        window.show();
        const Dump before = fixture.schemeOnDisk();
        // After this the category table still opens but lacks category 1, as kCategoryNotFound
        // below shows.
        QVERIFY(fixture.store().createTable(tables::kCategories, tables::categoryLayout()));

        window.editCell(1, 1);

        QVERIFY(fixture.shownMessages() == std::vector<QString>{qt(text::kCategoryNotFound)});
        QVERIFY(!window.isVisible());
        // The window closes as rejected, without a write.
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QVERIFY(fixture.schemeOnDisk() == before);
    }

    void sharedCategoryNameEditsTheRowsOwnRecord() {
        SchemeFixture fixture;
        // Two categories share one name, so only the category number can tell their scheme records
        // apart.
        QVERIFY(fixture.make({{"常识", 1}, {"常识", 2}}, {{1, kCars, 10}, {2, kCars, 20}}));
        SchemeWindow window(fixture.store(), fixture.fake.platform(), SchemeHost::Console);
        window.start();
        fixture.fake.inputBox.answerNext(5);

        // Row 2 changes the record of category 2; the record of category 1, shown under the same
        // name, keeps 10.
        window.editCell(2, 1);

        QVERIFY(fixture.fake.messageBoxes.shown().empty());
        QCOMPARE(cellText(window, 1, 1), QStringLiteral("10"));
        QCOMPARE(cellText(window, 2, 1), QStringLiteral("5"));
        QVERIFY(fixture.schemeOnDisk() == (Dump{{1, kCars, 10}, {2, kCars, 5}}));
    }

    void unreadableTableIsReportedAndTheWindowNotShown_data() {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("message");
        QTest::newRow("categories") << qt(tables::kCategories) << qt(text::kOpenCategoriesFailed);
        QTest::newRow("scheme") << qt(tables::kExamScheme) << qt(text::kOpenSchemeFailed);
    }
    void unreadableTableIsReportedAndTheWindowNotShown() {
        QFETCH(QString, missing);
        QFETCH(QString, message);
        SchemeFixture fixture;
        QVERIFY(fixture.makeSmall());
        QVERIFY(testsupport::removeTable(fixture.store(), missing.toStdString()));

        // Both failing tables are reported the same way with the exam client host.
        SchemeWindow window(fixture.store(), fixture.fake.platform(), SchemeHost::ExamClient);
        window.start();

        // start leaves the window not ready and only the heading row in the grid.
        QVERIFY(!window.ready());
        QVERIFY(fixture.shownMessages() == std::vector<QString>{message});
        // exec of a window that is not ready returns Rejected at once.
        QCOMPARE(window.exec(), int(QDialog::Rejected));  // returns without showing
        QCOMPARE(grid(window)->rowCount(), 1);
    }

    // Needs the demo data of the build's data directory.
    void demoSchemeIsShownAndAnEditReachesTheNextReader() {
        QTemporaryDir dir;
        QVERIFY(makeDemoData(dir.path()));
        store::RecordStore store(dir.path().toStdString());
        platform::FakePlatform fake;
        SchemeWindow window(store, fake.platform(), SchemeHost::ExamClient);
        window.start();
        QVERIFY(window.ready());

        // The expected grid comes from the JSON sources the demo tables are built from, in their
        // record order.
        const QJsonArray categories = demoSource("fl");
        const QJsonArray scheme = demoSource("出题方案");
        QVERIFY(!categories.isEmpty() && !scheme.isEmpty());
        QCOMPARE(grid(window)->rowCount(), categories.size() + 1);
        for (int row = 1; row <= categories.size(); ++row) {
            const QJsonObject category = categories[row - 1].toObject();
            QCOMPARE(cellText(window, row, 0), category[qt(field::kCategoryName)].toString());
            for (int column = 1; column <= kGroupCount; ++column) {
                QString count;
                for (const QJsonValue value : scheme) {
                    const QJsonObject record = value.toObject();
                    // A cell's count is the record matching the row's category number and the
                    // class group of column minus one.
                    if (record[qt(field::kSchemeCategory)].toInt() ==
                            category[qt(field::kCategoryNumber)].toInt() &&
                        record[qt(field::kSchemeClass)].toString() ==
                            qt(tables::licenceClassGroups()[column - 1])) {
                        count = QString::number(record[qt(field::kSchemeCount)].toInt());
                        break;
                    }
                }
                // Every pair of the demo has a record, so no cell may be left without one.
                QVERIFY2(!count.isEmpty(), "the demo scheme covers every cell");
                QCOMPARE(cellText(window, row, column), count);
            }
        }

        // Category 3 for "A2 B2": the draw of a fresh reader takes the new count.
        fake.inputBox.answerNext(9);
        // Row 3, column 3: the third category, for group index 2.
        window.editCell(3, 3);
        QVERIFY(fake.messageBoxes.shown().empty());
        // A store opened afresh reads the table from disk, as the next exam draw would.
        store::RecordStore nextDraw(dir.path().toStdString());
        QVERIFY(nextDraw.openTable(tables::kExamScheme));
        QVERIFY(nextDraw.findNext(
            store::Condition::fieldEquals(std::string(field::kSchemeCategory), 3) &&
            store::Condition::fieldEquals(std::string(field::kSchemeClass),
                                          std::string(tables::licenceClassGroups()[2]))));
        QCOMPARE(nextDraw.readInt16(field::kSchemeCount), std::int16_t(9));
        // The edit changed a record; the record count of the demo scheme is unchanged.
        QCOMPARE(nextDraw.recordCount(), scheme.size());
    }

    // Not a check: with CONFIG_SCREENSHOT_DIR set, saves the window on the
    // demo data as scheme.png there for a person to look at.
    void screenshot() {
        const QString target = qEnvironmentVariable("CONFIG_SCREENSHOT_DIR");
        if (target.isEmpty())
            QSKIP("CONFIG_SCREENSHOT_DIR is not set");
        QTemporaryDir dir;
        QVERIFY(makeDemoData(dir.path()));
        store::RecordStore store(dir.path().toStdString());
        platform::FakePlatform fake;
        SchemeWindow window(store, fake.platform(), SchemeHost::ExamClient);
        window.start();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Gives the window time to paint before it is grabbed.
        QTest::qWait(200);
        QVERIFY(window.grab().save(target + QStringLiteral("/scheme.png")));
    }
};

QTEST_MAIN(TestSchemeWindow)
#include "tst_schemewindow.moc"
