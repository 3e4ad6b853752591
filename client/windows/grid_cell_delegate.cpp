/*
 * Paints the answer-grid cells, letting the style draw the background and emphasis while the
 * delegate draws the number and mark itself. The font is sized by a layout that fits the widest
 * possible text. setCellSize and setQuestionCount recompute m_layout through cellTextLayout, but
 * only when something changed; cellTextLayout tries sizes and stretches through measure, and the
 * viewport then repaints. paint and sizeHint both split the text with splitCellLabel and use
 * cellFont, so they agree on size.
 */
#include "client/windows/grid_cell_delegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTableView>
#include <algorithm>

#include "client/logic/presentation.h"
#include "client/windows/flag_mark.h"
#include "client/windows/qt_text.h"

namespace client {

namespace {

constexpr char kDigits[] = "0123456789";

}  // namespace

GridCellDelegate::GridCellDelegate(QTableView& grid)
    : QStyledItemDelegate(&grid), m_grid(grid), m_digits(cellDigits(0)) {}

void GridCellDelegate::setCellSize(int columnWidth, int rowHeight) {
    if (columnWidth == m_columnWidth && rowHeight == m_rowHeight)
        return;
    m_columnWidth = columnWidth;
    m_rowHeight = rowHeight;
    layOut();
}

void GridCellDelegate::setQuestionCount(std::int64_t count) {
    const int digits = cellDigits(count);
    if (digits == m_digits)
        return;
    m_digits = digits;
    layOut();
}

void GridCellDelegate::layOut() {
    m_layout = cellTextLayout(m_columnWidth, m_rowHeight, [this](int pixelSize, int stretch) {
        return measure(pixelSize, stretch);
    });
    m_grid.viewport()->update();
}

// Bold, the emphasis of a visited cell and the wider face.
CellTextSize GridCellDelegate::measure(int pixelSize, int stretch) const {
    QFont font = m_grid.font();
    font.setBold(true);
    font.setPixelSize(pixelSize);
    font.setStretch(stretch);
    const QFontMetrics metrics(font);
    CellTextSize size{.gapWidth = metrics.horizontalAdvance(QLatin1Char(' ')),
                      .lineHeight = metrics.height()};
    // Repeating each digit m_digits times and keeping the widest bounds every number of that
    // length. For three digits it measures 000, 111 and so on up to 999.
    for (const char* digit = kDigits; *digit != '\0'; ++digit)
        size.numberWidth = std::max(
            size.numberWidth, metrics.horizontalAdvance(QString(m_digits, QLatin1Char(*digit))));
    // The widest of all possible marks, so the layout holds whichever mark a cell gets.
    for (const std::string_view mark : cellMarks())
        size.markWidth = std::max(size.markWidth, metrics.horizontalAdvance(qtText(mark)));
    return size;
}

QFont GridCellDelegate::cellFont(const QFont& itemFont) const {
    QFont font = itemFont;
    font.setPixelSize(m_layout.pixelSize);
    font.setStretch(m_layout.stretch);
    return font;
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const CellLabel label = splitCellLabel(stdText(cell.text));
    // Cleared so that the style draws only the background, selection and focus; the text is drawn
    // below.
    cell.text.clear();
    const QWidget* widget = cell.widget;
    // Without a widget in the option, the application's style draws.
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    const QFont font = cellFont(cell.font);
    const QFontMetrics metrics(font);
    const QRect inside =
        cell.rect.adjusted(kCellPadding, kCellPadding, -kCellPadding, -kCellPadding);
    const int lines = m_layout.twoLines ? 2 : 1;
    // Centres the one- or two-line block inside the padding. For example, a 40-pixel inside with
    // two 14-pixel lines starts 6 pixels down.
    const QRect block(inside.left(),
                      inside.top() + (inside.height() - lines * metrics.height()) / 2,
                      inside.width(), lines * metrics.height());
    const QString number = qtText(label.number);
    const QString mark = qtText(label.mark);

    painter->save();
    painter->setFont(font);
    const QPalette::ColorGroup group =
        cell.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    painter->setPen(cell.palette.color(group, QPalette::Text));
    if (m_layout.twoLines) {
        const QRect top(block.left(), block.top(), block.width(), metrics.height());
        painter->drawText(top, Qt::AlignCenter, number);
        painter->drawText(top.translated(0, metrics.height()), Qt::AlignCenter, mark);
    } else {
        // On one line a space separates number and mark, matching the measured gapWidth. An empty
        // mark draws the number alone.
        painter->drawText(block, Qt::AlignCenter,
                          mark.isEmpty() ? number : number + QLatin1Char(' ') + mark);
    }
    painter->restore();
    // Drawn after restore, over the text, on the full cell rectangle rather than the padded one.
    if (m_flagged && m_flagged(index))
        paintFlagMark(*painter, cell.rect);
}

QSize GridCellDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const CellLabel label = splitCellLabel(stdText(cell.text));
    const QFontMetrics metrics(cellFont(cell.font));
    const int number = metrics.horizontalAdvance(qtText(label.number));
    const int mark = label.mark.empty() ? 0 : metrics.horizontalAdvance(qtText(label.mark));
    // Two lines take the wider text; one line adds a space only when there is a mark. A 30-pixel
    // number, a 4-pixel space and a 12-pixel mark give 46, plus twice the padding.
    const int width =
        m_layout.twoLines
            ? std::max(number, mark)
            : number + (mark > 0 ? metrics.horizontalAdvance(QLatin1Char(' ')) + mark : 0);
    const int lines = m_layout.twoLines ? 2 : 1;
    const int around = 2 * kCellPadding;
    return {width + around, lines * metrics.height() + around};
}

}  // namespace client
