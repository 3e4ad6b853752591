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

// The formulas' own spacings: 编辑框3 is the question box's width less the
// picture's and this; the picture starts this far left of 编辑框3's edge.
constexpr int kTextBesidePicture = 4;
constexpr int kPictureOverText = 3;

// The picture's shape, its share of the question box and its distance from
// the controls it keeps clear of.
constexpr int kPictureShapeWidth = 4;
constexpr int kPictureShapeHeight = 3;
constexpr int kPictureShareDivisor = 3;
constexpr int kPictureGap = 4;

// The largest rectangle of the picture's shape in width x height.
Rect pictureShape(int width, int height) {
    if (width <= 0 || height <= 0)
        return {};
    if (width * kPictureShapeHeight <= height * kPictureShapeWidth)
        return {0, 0, width, width * kPictureShapeHeight / kPictureShapeWidth};
    return {0, 0, height * kPictureShapeWidth / kPictureShapeHeight, height};
}

// The picture's size and top, and where its image goes inside it, in the
// question box the steps before left. Reads the answer line, the prompt and
// the answer buttons where steps 8 to 10 put them.
void sizePicture(MainWindowAreas& a) {
    const int top = a.questionBoxFrame.top;
    const int innerRight = a.questionBox.width - a.questionBoxFrame.right;
    const int lowest = a.questionBox.height - a.questionBoxFrame.bottom;
    const int controlsRight =
        std::max({right(a.answerLine), right(a.prompt), right(a.answerButtons)}) + kPictureGap;
    const int controlsTop =
        std::min({a.answerLine.top, a.prompt.top, a.answerButtons.top}) - kPictureGap;
    const int widest = a.questionBox.width / kPictureShareDivisor;

    const Rect beside = pictureShape(std::min(widest, innerRight - controlsRight), lowest - top);
    const Rect above = pictureShape(widest, controlsTop - top);
    const Rect image = beside.width >= above.width ? beside : above;

    // By the formulas the box ends at 编辑框3's left edge plus the question
    // box's width less both spacings, past the frame's inside; it starts over
    // 编辑框3's edge. The image stands clear of both.
    const int boxRight =
        a.questionText.left + a.questionBox.width - kTextBesidePicture - kPictureOverText;
    const int pastRight = boxRight - innerRight;
    a.picture.top = top;
    resize(a.picture, kPictureOverText + kPictureGap + image.width + pastRight, image.height);
    a.pictureImage = {kPictureOverText + kPictureGap, 0, image.width, image.height};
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
    a.instructionBox.top = a.clockBox.top;
    a.hintBox.left = right(a.questionBox) + 1;
    a.answerLine.top = bottom(a.questionBox) - a.answerLine.height - 25;
    move(a.prompt, right(a.answerLine) + 10, a.answerLine.top);
    move(a.answerButtons, right(a.prompt) + 2, a.answerLine.top - 15);
    // Steps 4 and 6 wait for the picture, which keeps clear of what steps 8
    // to 10 place; none of the steps between reads what they set.
    sizePicture(a);
    resize(a.questionText, a.questionBox.width - a.picture.width - kTextBesidePicture,
           whole(a.questionBox.height / 4.0 * 3 + 5));
    a.picture.left = right(a.questionText) - kPictureOverText;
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
