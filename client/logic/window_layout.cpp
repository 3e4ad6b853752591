#include "client/logic/window_layout.h"

#include <algorithm>

namespace client {

namespace {

int whole(double value) {
    return static_cast<int>(value);
}

void resize(Rect& rect, int width, int height) {
    rect.width = std::max(0, width);
    rect.height = std::max(0, height);
}

void move(Rect& rect, int left, int top) {
    rect.left = left;
    rect.top = top;
}

int right(const Rect& rect) {
    return rect.left + rect.width;
}

int bottom(const Rect& rect) {
    return rect.top + rect.height;
}

}  // namespace

MainWindowAreas layOutMainWindow(const WindowMetrics& window, MainWindowAreas a) {
    const double w = window.width;
    const double h = window.height;

    a.statusBar = {0, window.height - window.statusBarHeight, window.width, window.statusBarHeight};

    resize(a.leftColumn, 160, whole((h - window.statusBarHeight - window.toolbarHeight) * 0.61));
    move(a.mainArea, right(a.leftColumn), a.mainArea.top);
    resize(a.mainArea, whole(w / 32 * 25 - 70), a.leftColumn.height);
    resize(a.questionBox, a.mainArea.width - a.legendBox.width - 7, bottom(a.candidateBox) - 10);
    resize(a.questionText, a.questionBox.width - a.picture.width - 4,
           whole(a.questionBox.height / 4.0 * 3 + 5));
    a.instructionBox.top = a.clockBox.top;
    a.picture.left = right(a.questionText) - 3;
    a.hintBox.left = right(a.questionBox) + 1;
    a.answerLine.top = bottom(a.questionBox) - a.answerLine.height - 25;
    move(a.prompt, right(a.answerLine) + 10, a.answerLine.top);
    move(a.answerButtons, right(a.prompt) + 2, a.answerLine.top - 15);
    move(a.gridBox, a.leftColumn.left + 10, bottom(a.leftColumn));
    resize(a.gridBox, a.leftColumn.width + a.questionBox.width - 5, a.gridBox.height);
    move(a.legendBox, right(a.gridBox), a.gridBox.top);
    resize(a.legendBox, a.legendBox.width, a.gridBox.height);

    resize(a.grid, a.gridBox.width - 8, a.gridBox.height - 20);
    a.gridColumnWidth = whole(a.grid.width / 25.0 - 0.4);
    a.gridRowHeight = whole(a.grid.height / 4.0 - 5);

    a.slider.top = bottom(a.gridBox) + 10;
    resize(a.slider, a.gridBox.width, a.slider.height);
    move(a.rateCaption, right(a.slider) + 5, a.slider.top);
    move(a.rate, right(a.rateCaption), a.rateCaption.top);
    move(a.handIn, right(a.questionBox) - a.handIn.width, a.instructionBox.top + 2);
    move(a.next, a.handIn.left - a.next.width - 5, a.handIn.top);
    move(a.previous, a.next.left - a.previous.width - 5, a.next.top);

    const int mainRight = right(a.mainArea);
    a.start.left = mainRight + std::max(0, (window.width - mainRight - a.start.width) / 2);
    return a;
}

}  // namespace client
