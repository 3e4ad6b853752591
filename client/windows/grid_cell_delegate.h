// Draws the cells of the answer grid 高级表格1: the question number and its
// answer mark (the cell's text, number, gap, mark) always whole, at the size
// and narrowing that cellTextLayout (display_sizes.h) gives for the cells and
// the session's largest number, side by side or the mark under the number.
// The background, the emphasis (bold) and anything else of the cell the
// style draws as before.
#pragma once

#include <QStyledItemDelegate>
#include <cstdint>
#include <functional>

#include "client/logic/display_sizes.h"

class QTableView;

namespace client {

class GridCellDelegate final : public QStyledItemDelegate {
public:
    // Draws the cells of `grid`, measuring its font.
    explicit GridCellDelegate(QTableView& grid);

    // The cells' size and the number of questions of the session: each lays
    // the texts out again.
    void setCellSize(int columnWidth, int rowHeight);
    void setQuestionCount(std::int64_t count);
    // Says whether the question in a cell is flagged; its cell then gets the
    // flag mark (flag_mark.h).
    void setFlagged(std::function<bool(const QModelIndex&)> flagged) {
        m_flagged = std::move(flagged);
    }
    const CellTextLayout& layout() const { return m_layout; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The room the cell's texts take with their padding; the cell's own
    // rectangle, as the grid hands it over, leaves out the grid line.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void layOut();
    CellTextSize measure(int pixelSize, int stretch) const;
    QFont cellFont(const QFont& itemFont) const;

    QTableView& m_grid;
    int m_columnWidth = 0;
    int m_rowHeight = 0;
    int m_digits = 0;
    CellTextLayout m_layout;
    std::function<bool(const QModelIndex&)> m_flagged;
};

}  // namespace client
