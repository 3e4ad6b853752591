/*
 * Serves a table of m_columns columns in which cell k, counted row by row through cellIndex, is
 * question k + 1 up to m_count. Only cells touched by emphasise or paint are stored, in the sparse
 * m_marks map. setQuestionCount resets the model and drops every mark, so a session must call it
 * before marking anything. marksAt refuses cells outside the grid, and each change emits
 * dataChanged for that single cell only.
 */
#include "client/windows/answer_grid_model.h"

#include <QFont>

#include "client/logic/presentation.h"

namespace client {

AnswerGridModel::AnswerGridModel(int columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(columns) {}

void AnswerGridModel::setQuestionCount(std::int64_t count) {
    beginResetModel();
    m_count = std::max<std::int64_t>(count, 0);
    // gridRowCount is only asked for a positive count; zero or a negative count leaves no rows.
    m_rows = m_count > 0 ? gridRowCount(m_count) : 0;
    m_marks.clear();
    endResetModel();
}

std::int64_t AnswerGridModel::cellIndex(int row, int column) const {
    // Widened before multiplying so that row * m_columns cannot overflow int. In a 10-column grid,
    // row 2, column 3 is cell 23, which is question 24.
    return static_cast<std::int64_t>(row) * m_columns + column;
}

AnswerGridModel::Marks* AnswerGridModel::marksAt(int row, int column) {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return nullptr;
    // operator[] creates an empty Marks the first time a cell is touched, so this always returns a
    // live entry.
    return &m_marks[cellIndex(row, column)];
}

void AnswerGridModel::changed(int row, int column) {
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at);
}

void AnswerGridModel::emphasise(int row, int column) {
    Marks* marks = marksAt(row, column);
    // An already bold cell emits no second dataChanged.
    if (!marks || marks->bold)
        return;
    marks->bold = true;
    changed(row, column);
}

void AnswerGridModel::paint(int row, int column, const QBrush& background, const QBrush& foreground,
                            const std::optional<QString>& text) {
    Marks* marks = marksAt(row, column);
    if (!marks)
        return;
    marks->background = background;
    marks->foreground = foreground;
    if (text)
        marks->text = text;
    changed(row, column);
}

QString AnswerGridModel::text(int row, int column) const {
    return data(index(row, column)).toString();
}

int AnswerGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int AnswerGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

QVariant AnswerGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const std::int64_t cell = cellIndex(index.row(), index.column());
    const auto found = m_marks.find(cell);
    const Marks* marks = found == m_marks.end() ? nullptr : &found->second;
    // Cells in the last row past m_count have no question. They return nothing unless marked; a
    // marked one shows its own text, or an empty string.
    const bool question = cell < m_count;
    if (!question && !marks)
        return {};
    switch (role) {
        case Qt::DisplayRole:
            if (marks && marks->text)
                return *marks->text;
            return question ? QString::number(cell + 1) : QString();
        case Qt::FontRole:
            if (marks && marks->bold) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::BackgroundRole:
            return marks && marks->background ? QVariant(*marks->background) : QVariant();
        case Qt::ForegroundRole:
            return marks && marks->foreground ? QVariant(*marks->foreground) : QVariant();
        default:
            return {};
    }
}

Qt::ItemFlags AnswerGridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace client
