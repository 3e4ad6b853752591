#include "client/windows/flag_mark.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace client {

namespace {

// Unlike any cell colour (white, yellow, blue, red), and edged in white so
// that it stands out on each of them.
const QColor kFlagColour(128, 0, 160);

}  // namespace

void paintFlagMark(QPainter& painter, const QRect& cell) {
    const int side = std::max(6, std::min(cell.width(), cell.height()) / 2);
    QPainterPath corner;
    corner.moveTo(cell.topRight() + QPoint(1, 0));
    corner.lineTo(cell.topRight() + QPoint(1 - side, 0));
    corner.lineTo(cell.topRight() + QPoint(1, side));
    corner.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(kFlagColour);
    painter.drawPath(corner);
    painter.restore();
}

}  // namespace client
