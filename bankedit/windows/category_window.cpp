#include "bankedit/windows/category_window.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>

#include "bankedit/logic/record_editing.h"
#include "bankedit/windows/export_window.h"
#include "bankedit/windows/import_window.h"
#include "bankedit/windows/qt_text.h"
#include "bankedit/windows/question_grid_model.h"
#include "bankedit/windows/record_editor_window.h"
#include "bankedit/windows/splitter_bar.h"
#include "bankedit/windows/texts.h"

namespace bankedit {

namespace {

// The form as designed, before it is stretched over the screen.
constexpr QSize kFormSize{664, 474};
constexpr int kTreeWidth = 168;
constexpr int kSplitterWidth = 2;
constexpr int kColumnCount = QuestionGridModel::kColumnCount;
constexpr int kTextColumn = 3;
constexpr int kSerialColumn = 1;
constexpr int kNarrowColumnWidth = 40;
// The four narrow columns together; the text column takes the rest.
constexpr int kNarrowColumnsWidth = 4 * kNarrowColumnWidth;

}  // namespace

CategoryWindow::CategoryWindow(EditorState& state, store::RecordStore& store,
                               platform::Platform platform, QWidget* parent)
    : QDialog(parent), m_state(state), m_store(store), m_platform(platform) {
    createControls();
    createMenus();
    // Selection, not the current item: the tree makes its first item current
    // when it takes the focus, and the grid must stay empty until the user
    // picks a category.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this,
            [this] { onCategorySelected(selectedCategory()); });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { openRecordEditor(); });
    // The view reports double-clicks on cells only, but until a category is
    // chosen the grid is nearly all empty area.
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &CategoryWindow::showEditMenu);
}

void CategoryWindow::start() {
    onCreated();
}

void CategoryWindow::createControls() {
    setObjectName(QStringLiteral("CategoryWindow"));
    setWindowTitle(qtText(text::kCategoryTitle));
    // The maximize button lets the window manager give it back the whole
    // screen after the user made it smaller.
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(kFormSize);

    m_menuBar = new QMenuBar(this);
    m_clientArea = new QWidget(this);

    m_tree = new QTreeWidget(m_clientArea);
    m_tree->setObjectName(QStringLiteral("树型框1"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);

    m_splitter =
        new SplitterBar([this](int from, int to) { onSplitterMoved(from, to); }, m_clientArea);
    m_splitter->setObjectName(QStringLiteral("分隔条1"));

    m_grid = new QTableView(m_clientArea);
    m_grid->setObjectName(QStringLiteral("高级表格1"));
    m_rows = new QuestionGridModel(m_store, m_grid);
    m_grid->setModel(m_rows);
    // Row 0 carries the headings, so the grid's own headers stay hidden.
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("状态条1"));
    m_statusBar->setSizeGripEnabled(false);

    // The design-time arrangement, which the relayout rules then stretch.
    const int clientHeight = kFormSize.height();
    m_tree->setGeometry(0, 0, kTreeWidth, clientHeight - 1);
    m_splitter->setGeometry(kTreeWidth, 0, kSplitterWidth, clientHeight - 1);
    m_grid->setGeometry(kTreeWidth + kSplitterWidth, 0,
                        kFormSize.width() - kTreeWidth - kSplitterWidth, clientHeight - 1);
}

void CategoryWindow::createMenus() {
    m_categoryMenu = m_menuBar->addMenu(qtText(text::kCategoryMenu));
    m_categoryMenu->setObjectName(qtText(text::kCategoryMenu));
    m_categoryMenu->addAction(qtText(text::kAddCategory));
    m_categoryMenu->addSeparator();
    m_categoryMenu->addAction(qtText(text::kChangeCategory));
    m_categoryMenu->addSeparator();
    m_categoryMenu->addAction(qtText(text::kRemoveCategory));
    // fl is shipped data that no program of the suite changes: the menu is
    // there as on the form, without an action behind it.
    m_categoryMenu->setEnabled(false);

    m_editMenu = m_menuBar->addMenu(qtText(text::kEditMenu));
    m_editMenu->setObjectName(qtText(text::kEditMenu));
    QAction* manage = m_editMenu->addAction(qtText(text::kManageBank));
    connect(manage, &QAction::triggered, this, &CategoryWindow::openRecordEditor);
    m_editMenu->addSeparator();
    QAction* importing = m_editMenu->addAction(qtText(text::kImportQuestions));
    connect(importing, &QAction::triggered, this, &CategoryWindow::importQuestions);
    QAction* exporting = m_editMenu->addAction(qtText(text::kExportQuestions));
    connect(exporting, &QAction::triggered, this, &CategoryWindow::exportQuestions);
}

void CategoryWindow::onCreated() {
    m_state.workDir = stdText(m_platform.directories.workingDir());
    move(0, 0);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->size());
    // A hidden window gets its resize event only when shown, but the grid's
    // text column takes its width from the laid-out grid right now.
    relayout();
    m_state.categoryText.clear();
    resetQuestionGrid();
    fillCategoryTree();
}

void CategoryWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    relayout();
}

void CategoryWindow::relayout() {
    const int menuHeight = m_menuBar->sizeHint().height();
    const int statusHeight = m_statusBar->sizeHint().height();
    m_menuBar->setGeometry(0, 0, width(), menuHeight);
    m_statusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);
    m_clientArea->setGeometry(0, menuHeight, width(), height() - menuHeight - statusHeight);

    const int clientWidth = m_clientArea->width();
    const int clientHeight = m_clientArea->height();
    m_tree->resize(m_tree->width(), clientHeight - 1);
    m_grid->resize(clientWidth - m_splitter->x() - m_splitter->width(), clientHeight - 1);
    m_splitter->resize(m_splitter->width(), clientHeight - 1);
}

void CategoryWindow::onSplitterMoved(int from, int to) {
    const int by = to - from;
    m_splitter->move(to, m_splitter->y());
    m_tree->resize(m_tree->width() + by, m_tree->height());
    m_grid->setGeometry(to + kSplitterWidth, m_grid->y(), m_grid->width() - by, m_grid->height());
}

void CategoryWindow::resetQuestionGrid() {
    m_rows->clear();
    for (int column = 0; column < kColumnCount; ++column)
        m_grid->setColumnWidth(column, kNarrowColumnWidth);
    // The text column takes the rest of the grid's inside, less room for the
    // vertical scroll bar that a long list brings, so that 答案 stays in view.
    const int inside = m_grid->width() - 2 * m_grid->frameWidth() -
                       m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid);
    m_grid->setColumnWidth(kTextColumn, inside - kNarrowColumnsWidth);
}

void CategoryWindow::fillCategoryTree() {
    const QSignalBlocker blocker(m_tree);
    m_tree->clear();
    auto* all = new QTreeWidgetItem(m_tree, {qtText(text::kAllCategories)});
    for (const std::string& category : readCategories(m_store)) {
        auto* item = new QTreeWidgetItem(all, {qtText(category)});
        // A long name is cut at the tree's edge; the tip shows it whole.
        item->setToolTip(0, item->text(0));
    }
    all->setExpanded(true);
    m_store.closeAllTables();
}

int CategoryWindow::categoryIndexOf(const QTreeWidgetItem* item) const {
    if (!item || !item->parent())
        return 0;
    return item->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(item)) + 1;
}

QTreeWidgetItem* CategoryWindow::selectedCategory() const {
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

void CategoryWindow::onCategorySelected(QTreeWidgetItem* item) {
    m_state.categoryText = item ? stdText(item->text(0)) : std::string();
    fillQuestionGrid();
}

void CategoryWindow::fillQuestionGrid() {
    resetQuestionGrid();
    m_rows->show(m_state.bankName, categoryIndexOf(selectedCategory()));
}

bool CategoryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* click = static_cast<const QMouseEvent*>(event);
        if (!m_grid->indexAt(click->position().toPoint()).isValid()) {
            openRecordEditorAt(kNoRow);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CategoryWindow::openRecordEditor() {
    const QModelIndex current = m_grid->currentIndex();
    openRecordEditorAt(current.isValid() ? current.row() : kNoRow);
}

void CategoryWindow::openRecordEditorAt(int row) {
    const QModelIndex serial = row >= 0 ? m_rows->index(row, kSerialColumn) : QModelIndex();
    m_state.startRecord =
        startRecordFor(serial.isValid() ? stdText(serial.data().toString()) : std::string());
    {
        RecordEditorWindow editor(m_state, m_store, m_platform, this);
        if (editor.start())
            editor.exec();
    }
    fillQuestionGrid();
    // Back on the row the user came from, so that the next double-click
    // carries on where the last one left off.
    if (row > 0 && row < m_rows->rowCount()) {
        const QModelIndex back = m_rows->index(row, kSerialColumn);
        m_grid->setCurrentIndex(back);
        m_grid->scrollTo(back);
    }
}

void CategoryWindow::importQuestions() {
    if (bankedit::importQuestions(m_store, m_platform, m_state.bankName, this) &&
        selectedCategory())
        onCategorySelected(selectedCategory());
}

void CategoryWindow::exportQuestions() {
    // An installed editor runs in a folder the account may not write: the
    // file is then offered in the account's home.
    const QString workDir = qtText(m_state.workDir);
    const QString folder = QFileInfo(workDir).isWritable() ? workDir : QDir::homePath();
    ExportWindow window(m_store, m_platform, m_state.bankName, folder, this);
    window.exec();
}

void CategoryWindow::showEditMenu(const QPoint& gridPos) {
    m_editMenu->popup(m_grid->viewport()->mapToGlobal(gridPos));
}

}  // namespace bankedit
