#include "client/windows/flag_mark.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace client {

namespace {

// Unlike any cell colour (white, yellow, blue, red), and edged in black and
// white so that it stands out on each of them.
const QColor kFlagColour(128, 0, 160);

}  // namespace

FlagMarkDelegate::FlagMarkDelegate(std::function<bool(const QModelIndex&)> flagged, QObject* parent)
    : QStyledItemDelegate(parent), m_flagged(std::move(flagged)) {}

void FlagMarkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (!m_flagged || !m_flagged(index))
        return;
    const QRect cell = option.rect;
    const int side = std::max(6, std::min(cell.width(), cell.height()) / 2);
    QPainterPath corner;
    corner.moveTo(cell.topRight() + QPoint(1, 0));
    corner.lineTo(cell.topRight() + QPoint(1 - side, 0));
    corner.lineTo(cell.topRight() + QPoint(1, side));
    corner.closeSubpath();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Qt::white, 1));
    painter->setBrush(kFlagColour);
    painter->drawPath(corner);
    painter->restore();
}

}  // namespace client
