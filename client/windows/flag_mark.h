// The flag of a question in the answer grid: a triangle in the top right
// corner of its cell, drawn over the cell's colour and text.
#pragma once

#include <QRect>

class QPainter;

namespace client {

// Draws the flag into the corner of `cell`.
void paintFlagMark(QPainter& painter, const QRect& cell);

}  // namespace client
