/*
 * Draws each toolbar action's icon in code on a 32-pixel transparent pixmap. toolbarIcon prepares
 * an antialiased painter without a pen, then calls one draw function per action, which paints
 * inside the 32×32 square with its own brushes and pens.
 */
#include "client/windows/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace client {

namespace {

// Side of the square icon in pixels; the draw functions' fixed coordinates assume it.
constexpr int kSize = 32;

void drawSequential(QPainter& p) {
    p.setBrush(QColor(40, 120, 220));
    // Three bars, each 6 high and 9 apart: their tops are at 4, 13 and 22, so the last one ends at
    // 28.
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(4, 4 + i * 9, 24, 6), 2, 2);
}

void drawRandom(QPainter& p) {
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 5, 5);
    p.setBrush(QColor(200, 40, 40));
    p.setPen(Qt::NoPen);
    // The pen is switched off first, so the three diagonal dots have no outline.
    for (QPointF dot : {QPointF(10, 10), QPointF(16, 16), QPointF(22, 22)})
        p.drawEllipse(dot, 2.5, 2.5);
}

void drawTargeted(QPainter& p) {
    const QColor rings[] = {QColor(210, 40, 40), Qt::white, QColor(210, 40, 40)};
    // Discs are drawn largest first with radii 13, 8.5 and 4, each covering the middle of the
    // previous one, which leaves red, white and red rings.
    for (int i = 0; i < 3; ++i) {
        p.setBrush(rings[i]);
        p.drawEllipse(QPointF(16, 16), 13 - i * 4.5, 13 - i * 4.5);
    }
}

void drawExam(QPainter& p) {
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(80, 80, 80), 1.5));
    p.drawRect(QRectF(6, 3, 20, 26));
    p.setPen(QPen(QColor(30, 150, 60), 3));
    p.drawPolyline(QPolygonF({QPointF(10, 16), QPointF(15, 22), QPointF(23, 9)}));
}

void drawSettings(QPainter& p) {
    p.setBrush(QColor(110, 110, 120));
    p.translate(16, 16);
    // Eight teeth, one every 45 degrees. Each tooth spans 8 to 14 from the centre, so the
    // radius-10 disc drawn afterwards covers their inner ends.
    for (int i = 0; i < 8; ++i) {
        p.drawRect(QRectF(-2.5, -14, 5, 6));
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 10, 10);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), 4, 4);
}

void drawScheme(QPainter& p) {
    p.setBrush(QColor(245, 245, 235));
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.drawRect(QRectF(4, 5, 24, 22));
    // Rows are drawn at y 12, 17 and 22; the loop stops before the bottom edge at 27.
    for (int y = 12; y < 27; y += 5)
        p.drawLine(QPointF(4, y), QPointF(28, y));
    p.drawLine(QPointF(13, 5), QPointF(13, 27));
}

void drawBankEditor(QPainter& p) {
    p.setBrush(QColor(240, 190, 40));
    QPainterPath pencil;
    pencil.moveTo(6, 26);
    pencil.lineTo(8, 19);
    pencil.lineTo(22, 5);
    pencil.lineTo(27, 10);
    pencil.lineTo(13, 24);
    pencil.closeSubpath();
    p.drawPath(pencil);
}

void drawQuit(QPainter& p) {
    p.setBrush(QColor(150, 90, 40));
    p.drawRect(QRectF(6, 3, 14, 26));
    p.setPen(QPen(QColor(200, 40, 40), 3));
    p.drawLine(QPointF(16, 16), QPointF(29, 16));
    p.drawPolyline(QPolygonF({QPointF(24, 11), QPointF(29, 16), QPointF(24, 21)}));
}

}  // namespace

QIcon toolbarIcon(ToolbarAction action) {
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // With no pen, shapes have no outline unless a draw function sets one.
    painter.setPen(Qt::NoPen);
    switch (action) {
        case ToolbarAction::SequentialPractice:
            drawSequential(painter);
            break;
        case ToolbarAction::RandomPractice:
            drawRandom(painter);
            break;
        case ToolbarAction::TargetedPractice:
            drawTargeted(painter);
            break;
        case ToolbarAction::Exam:
            drawExam(painter);
            break;
        case ToolbarAction::Settings:
            drawSettings(painter);
            break;
        case ToolbarAction::Scheme:
            drawScheme(painter);
            break;
        case ToolbarAction::BankEditor:
            drawBankEditor(painter);
            break;
        case ToolbarAction::Quit:
            drawQuit(painter);
            break;
    }
    // Painting is ended before the pixmap is turned into the icon.
    painter.end();
    return QIcon(picture);
}

}  // namespace client
