/*
 * Builds and runs the scheme editor dialog. The constructor creates the group boxes, grid and
 * hint, fits them to the primary screen and writes the heading row. start() then reads the scheme
 * through readScheme and appends one grid row per SchemeRow, keeping those rows in m_rows. Grid
 * row r shows m_rows[r - 1] and grid column c shows counts[c - 1], with column 0 holding the
 * category name; every edit relies on that mapping. A double-click reaches editCell, which asks
 * for an integer, writes it with writeCount, and lets applyEdit update the grid or report the
 * outcome.
 */
#include "config/windows/scheme_window.h"

#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTableWidget>

#include "config/logic/texts.h"
#include "platform/qt_text.h"
#include "store/tables.h"

namespace config {

using platform::qtText;

namespace {

// The form as designed, before it is stretched over the screen.
constexpr QSize kFormSize{762, 525};
// Positions are relative to the parent: the scheme box within the dialog, the grid within the
// scheme box. The note box takes only its x from kGridAt; layoutControls sets its y from the
// grid's bottom.
constexpr QPoint kSchemeBoxAt{8, 8};
constexpr QPoint kGridAt{10, 22};
constexpr int kNoteBoxHeight = 90;
constexpr QPoint kHintAt{16, 36};
// The console's shorter hint sits further right, at a fixed width.
constexpr int kConsoleHintLeft = 384;
constexpr int kConsoleHintWidth = 248;
// Column 0 holds the category name, followed by one column per licence-class group.
constexpr int kColumnCount = kGroupCount + 1;
// Column 0 keeps this fixed width, while the group columns stretch over the rest of the grid's
// width.
constexpr int kCategoryColumnWidth = 468;
const QColor kHeadingBackground{0xdd, 0xe6, 0xf0};

// Cells can be selected but not edited in place. Without ItemIsEditable, a count changes only
// through editCell's input box.
QTableWidgetItem* makeCell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

SchemeWindow::SchemeWindow(store::RecordStore& store, platform::Platform platform, SchemeHost host,
                           QWidget* parent)
    : QDialog(parent), m_store(store), m_platform(platform) {
    createControls(host);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &SchemeWindow::editCell);
    // The view reports double-clicks on cells only; one on the empty area
    // below the rows must be refused as well, not ignored.
    m_grid->viewport()->installEventFilter(this);

    // Covers the primary screen from its top-left corner, one pixel short in each dimension.
    // Without a primary screen the dialog keeps kFormSize.
    move(0, 0);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->size() - QSize(1, 1));
    // A hidden window gets its resize event only when shown; the layout must
    // hold from the start.
    layoutControls();
    // buildHeadingRow resets the grid to a single row, so it must run before start() appends the
    // category rows.
    buildHeadingRow();
}

// m_ready stays false until this succeeds, so calling exec() without start() also returns
// Rejected.
bool SchemeWindow::start() {
    m_ready = fillGrid();
    return m_ready;
}

int SchemeWindow::exec() {
    // Returns without showing the dialog, so a grid that failed to fill is never opened for
    // editing.
    if (!m_ready)
        return QDialog::Rejected;
    return QDialog::exec();
}

void SchemeWindow::createControls(SchemeHost host) {
    setObjectName(QStringLiteral("SchemeWindow"));
    setWindowTitle(qtText(text::kTitle));
    resize(kFormSize);

    m_schemeBox = new QGroupBox(qtText(text::kSchemeBox), this);
    m_schemeBox->setObjectName(QStringLiteral("分组框1"));
    m_schemeBox->move(kSchemeBoxAt);

    m_grid = new QTableWidget(m_schemeBox);
    m_grid->setObjectName(QStringLiteral("高级表格1"));
    m_grid->move(kGridAt);
    // Row 0 carries the headings, so the grid's own headers stay hidden.
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);

    m_noteBox = new QGroupBox(qtText(text::kNoteBox), m_schemeBox);
    m_noteBox->setObjectName(QStringLiteral("分组框2"));
    m_noteBox->move(kGridAt.x(), 0);
    m_noteBox->resize(0, kNoteBoxHeight);

    // The hint text depends on the host. For the console, the label moves to kConsoleHintLeft at
    // the same top with a fixed width, keeping the height adjustSize computed.
    m_hint = new QLabel(qtText(schemeHint(host)), m_noteBox);
    m_hint->setObjectName(QStringLiteral("标签1"));
    m_hint->move(kHintAt);
    m_hint->adjustSize();
    if (host == SchemeHost::Console)
        m_hint->setGeometry(kConsoleHintLeft, kHintAt.y(), kConsoleHintWidth, m_hint->height());
}

void SchemeWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutControls();
}

void SchemeWindow::layoutControls() {
    // Every size follows the dialog. At 762x525, for example, the scheme box is 742x425 and the
    // grid 722x295. The note box then runs from y 317, the grid's bottom, to 407 at the grid's
    // width.
    m_schemeBox->resize(width() - 20, height() - 100);
    m_grid->resize(m_schemeBox->width() - 20, m_schemeBox->height() - 130);
    m_noteBox->setGeometry(m_noteBox->x(), m_grid->y() + m_grid->height(), m_grid->width(),
                           m_noteBox->height());
}

void SchemeWindow::buildHeadingRow() {
    // clear() drops every item. This is called only from the constructor, before any category row
    // exists.
    m_grid->clear();
    m_grid->setRowCount(1);
    m_grid->setColumnCount(kColumnCount);
    m_grid->setColumnWidth(0, kCategoryColumnWidth);
    QHeaderView* columns = m_grid->horizontalHeader();
    columns->setSectionResizeMode(0, QHeaderView::Fixed);
    for (int column = 1; column < kColumnCount; ++column)
        columns->setSectionResizeMode(column, QHeaderView::Stretch);

    // groups must hold at least kGroupCount entries, since column c reads groups[c - 1] for c up
    // to kGroupCount.
    const auto& groups = store::tables::licenceClassGroups();
    QFont bold = m_grid->font();
    bold.setBold(true);
    for (int column = 0; column < kColumnCount; ++column) {
        QTableWidgetItem* item =
            makeCell(qtText(column == 0 ? text::kCornerHeading : groups[column - 1]));
        item->setFont(bold);
        item->setBackground(kHeadingBackground);
        item->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(0, column, item);
    }
}

bool SchemeWindow::fillGrid() {
    SchemeGrid grid = readScheme(m_store);
    // Each failure status shows its own message and leaves only the heading row in the grid.
    switch (grid.status) {
        case SchemeStatus::CategoriesUnavailable:
            showMessage(text::kOpenCategoriesFailed);
            return false;
        case SchemeStatus::SchemeUnavailable:
            showMessage(text::kOpenSchemeFailed);
            return false;
        case SchemeStatus::Ok:
            break;
    }
    // The rows are moved into m_rows before appendRow runs, because showCount reads counts from
    // m_rows rather than from the row passed in.
    m_rows = std::move(grid.rows);
    for (const SchemeRow& row : m_rows)
        appendRow(row);
    return true;
}

void SchemeWindow::appendRow(const SchemeRow& row) {
    const int r = m_grid->rowCount();
    m_grid->insertRow(r);
    m_grid->setItem(r, 0, makeCell(qtText(row.category)));
    for (int column = 1; column < kColumnCount; ++column)
        showCount(r, column);
}

void SchemeWindow::showCount(int row, int column) {
    // An empty optional means no scheme record backs the cell, and the cell shows blank. For
    // example, grid cell (2, 3) shows m_rows[1].counts[2].
    const std::optional<std::int16_t>& count = m_rows[row - 1].counts[column - 1];
    QTableWidgetItem* item = makeCell(count ? QString::number(*count) : QString());
    item->setTextAlignment(Qt::AlignCenter);
    m_grid->setItem(row, column, item);
}

bool SchemeWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* click = static_cast<const QMouseEvent*>(event);
        // A double-click on a spot with no cell becomes editCell(kNoCell, kNoCell), and the event
        // is consumed so the view handles it no further.
        if (!m_grid->indexAt(click->position().toPoint()).isValid()) {
            editCell(kNoCell, kNoCell);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SchemeWindow::editCell(int row, int column) {
    // isEditableCell judges against the grid's current row and column counts. Only after it passes
    // are row - 1 and column - 1 used as indexes into m_rows.
    if (!isEditableCell(row, column, m_grid->rowCount(), m_grid->columnCount())) {
        showMessage(text::kNotEditable);
        return;
    }
    // With no record behind the cell there is nothing a new count could go to.
    if (!m_rows[row - 1].counts[column - 1]) {
        showMessage(text::kNoSchemeRecord);
        return;
    }
    const std::optional<int> typed =
        m_platform.inputBox.askInteger(this, {.title = qtText(text::kInputTitle),
                                              .prompt = qtText(text::kInputPrompt),
                                              .initialText = m_grid->item(row, column)->text()});
    // A cancelled input box yields no value and changes nothing.
    if (!typed)
        return;
    // writeCount receives the row's SchemeRow and the zero-based group index. Its result decides
    // in applyEdit whether the grid follows the edit.
    applyEdit(row, column, *typed, writeCount(m_store, m_rows[row - 1], column - 1, *typed));
}

// The cell changes only once the store holds the new count, so the grid never
// shows a count that is not in force.
void SchemeWindow::applyEdit(int row, int column, int count, EditResult result) {
    const int group = column - 1;
    const std::int16_t category = m_rows[row - 1].number;
    switch (result) {
        case EditResult::Written:
            // Rows of the same category number share the record just written.
            for (int r = 1; r <= static_cast<int>(m_rows.size()); ++r)
                if (m_rows[r - 1].number == category) {
                    // For example, with two rows both numbered 7, an edit in one updates the same
                    // column in both.
                    m_rows[r - 1].counts[group] = static_cast<std::int16_t>(count);
                    showCount(r, column);
                }
            return;
        case EditResult::CountOutOfRange:
            showMessage(text::kCountOutOfRange);
            return;
        case EditResult::NoSchemeRecord:
            // The store found no record for this cell, so its count is cleared: the cell shows
            // blank and later edits there are refused before any input is asked for.
            m_rows[row - 1].counts[group].reset();
            showCount(row, column);
            showMessage(text::kNoSchemeRecord);
            return;
        case EditResult::WriteFailed:
            showMessage(text::kWriteFailed);
            return;
        case EditResult::CategoryNotFound:
            // These three results end the dialog through failAndClose instead of leaving the grid
            // open for further edits.
            failAndClose(text::kCategoryNotFound);
            return;
        case EditResult::CategoriesUnavailable:
            failAndClose(text::kOpenCategoriesFailed);
            return;
        case EditResult::SchemeUnavailable:
            failAndClose(text::kOpenSchemeFailed);
            return;
    }
}

void SchemeWindow::showMessage(std::string_view text) {
    // While the dialog is hidden, for example when start() fails before exec(), the message box
    // gets no parent.
    m_platform.messageBoxes.show(isVisible() ? this : nullptr, {.text = qtText(text)});
}

// The grid no longer matches the tables; reopening rebuilds it.
void SchemeWindow::failAndClose(std::string_view text) {
    showMessage(text);
    // reject() ends exec() with Rejected and hides the dialog.
    reject();
}

}  // namespace config
