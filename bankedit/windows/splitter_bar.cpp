#include "bankedit/windows/splitter_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace bankedit {

SplitterBar::SplitterBar(std::function<void(int, int)> dragged, QWidget* parent)
    : QWidget(parent), m_dragged(std::move(dragged)) {
    setCursor(Qt::SplitHCursor);
}

void SplitterBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_grip = event->position().toPoint().x();
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event) {
    if (m_grip < 0 || !parentWidget())
        return;
    const int wanted = mapToParent(event->position().toPoint()).x() - m_grip;
    // A bar dragged out of its parent would leave a neighbour with a negative
    // width and no way to drag it back.
    const int to = std::clamp(wanted, 0, std::max(0, parentWidget()->width() - width()));
    if (to != x() && m_dragged)
        m_dragged(x(), to);
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_grip = -1;
}

void SplitterBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().mid());
}

}  // namespace bankedit
