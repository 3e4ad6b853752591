/*
 * Presents a QuestionList as a five-column table whose row 0 is a heading row, so model row r
 * shows list row r-1. show() and clear() change the list inside a model reset, so attached views
 * drop their rows and ask for them again. data() reads one cell at a time from the list.
 */
#include "bankedit/windows/question_grid_model.h"

#include <QColor>
#include <QFont>
#include <limits>

#include "bankedit/windows/qt_text.h"
#include "bankedit/windows/texts.h"

namespace bankedit {

namespace {

const QColor kHeadingBackground{0xdd, 0xe6, 0xf0};

// The heading texts in column order; cellOf must keep the same order.
const std::string_view kHeadings[QuestionGridModel::kColumnCount] = {
    text::kGridCategory, text::kGridSerial, text::kGridType, text::kGridText, text::kGridAnswer};

// Maps a column to its field; any column past 3 gives the correct answer.
const std::string& cellOf(const QuestionRow& row, int column) {
    switch (column) {
        case 0:
            return row.category;
        case 1:
            return row.serial;
        case 2:
            return row.type;
        case 3:
            return row.text;
        default:
            return row.correctAnswer;
    }
}

}  // namespace

QuestionGridModel::QuestionGridModel(store::RecordStore& store, QObject* parent)
    : QAbstractTableModel(parent), m_list(store) {}

void QuestionGridModel::show(std::string_view bank, int categoryIndex) {
    beginResetModel();
    m_list.open(bank, categoryIndex);
    endResetModel();
}

void QuestionGridModel::clear() {
    beginResetModel();
    m_list.clear();
    endResetModel();
}

int QuestionGridModel::rowCount(const QModelIndex& parent) const {
    // A flat table: no cell has children.
    if (parent.isValid())
        return 0;
    // A view counts its rows in int; a bank never comes near that.
    return static_cast<int>(
        std::min<std::int64_t>(m_list.size() + 1, std::numeric_limits<int>::max()));
}

int QuestionGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant QuestionGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const bool heading = index.row() == 0;
    switch (role) {
        case Qt::DisplayRole:
            if (heading)
                return qtText(kHeadings[index.column()]);
            // Row r of the grid is row r-1 of the list.
            return qtText(cellOf(m_list.row(index.row() - 1), index.column()));
        case Qt::FontRole:
            if (heading) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::BackgroundRole:
            return heading ? QVariant(kHeadingBackground) : QVariant();
        case Qt::TextAlignmentRole:
            return heading ? QVariant(static_cast<int>(Qt::AlignCenter)) : QVariant();
        default:
            return {};
    }
}

Qt::ItemFlags QuestionGridModel::flags(const QModelIndex& index) const {
    // Cells, the heading row included, can be selected but not edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace bankedit
