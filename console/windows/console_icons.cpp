/*
 * Draws the two icons at run time, each on a fresh 32-by-32 transparent pixmap from blank() with
 * antialiasing: a filled head-and-shoulders figure in kInk, and a key outlined with a 3.5-wide
 * gold-brown pen and no fill. The functions share only the two constants, so each call paints and
 * returns a new icon.
 */
#include "console/windows/console_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace console {

namespace {

constexpr int kSize = 32;
const QColor kInk(40, 90, 160);

QPixmap blank() {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

}  // namespace

QIcon userIcon() {
    QPixmap pixmap = blank();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    painter.drawEllipse(QRectF(10, 3, 12, 12));
    QPainterPath shoulders;
    shoulders.moveTo(4, 30);
    // The curve runs from (4,30) to (28,30) and bulges up towards the control points at height 18;
    // closeSubpath then seals it along the bottom edge, so the filled shoulders sit under the head
    // drawn above.
    shoulders.cubicTo(4, 18, 28, 18, 28, 30);
    shoulders.closeSubpath();
    painter.drawPath(shoulders);
    return QIcon(pixmap);
}

QIcon keyIcon() {
    QPixmap pixmap = blank();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(180, 130, 20), 3.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(4, 4, 12, 12));
    // The shaft runs from the lower right of the ring to the corner. The two short strokes
    // branching off it at (22,22) and (26,26) are the teeth.
    painter.drawLine(QPointF(14, 14), QPointF(28, 28));
    painter.drawLine(QPointF(22, 22), QPointF(26, 18));
    painter.drawLine(QPointF(26, 26), QPointF(29, 23));
    return QIcon(pixmap);
}

}  // namespace console
