// A thin vertical bar that the user drags sideways to share a width between
// the controls on either side of it. It only reports the drag; the owner
// moves the bar and its neighbours.
#pragma once

#include <QWidget>
#include <functional>

namespace bankedit {

class SplitterBar final : public QWidget {
public:
    // `dragged(from, to)`: the bar's left edge should go from `from` to `to`,
    // both in the parent's coordinates and kept within the parent's width.
    explicit SplitterBar(std::function<void(int from, int to)> dragged, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(int, int)> m_dragged;
    // Where in the bar the mouse took hold of it; -1 while not dragging.
    int m_grip = -1;
};

}  // namespace bankedit
