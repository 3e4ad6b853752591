/*
 * Computes pixel sizes and rectangles from window sizes and from font measures the caller hands
 * in. questionPixelSize interpolates linearly between two widths. fitPicture scales an image's
 * shape into a room with 64-bit integer arithmetic. enlargedPicture reuses fitPicture with a
 * margin and then centres the result vertically. cellTextLayout searches the stretches and pixel
 * sizes from the largest down, calling the measure callback at each step.
 */
#include "client/logic/display_sizes.h"

#include <algorithm>
#include <array>

#include "client/logic/answers.h"
#include "client/logic/texts.h"

namespace client {

namespace {

constexpr int kNarrowWidth = 1024;
constexpr int kWideWidth = 1920;
constexpr int kNarrowPixels = 12;
constexpr int kWidePixels = 20;

constexpr int kEnlargedMarginDivisor = 20;

constexpr int kFewestCellDigits = 3;
// Tried in this order until a readable size fits.
constexpr std::array kStretches{100, 90, 80, 70, 60, kNarrowestStretch};

bool fitsOneLine(const CellTextSize& size, int width, int height) {
    return size.numberWidth + size.gapWidth + size.markWidth <= width && size.lineHeight <= height;
}

bool fitsTwoLines(const CellTextSize& size, int width, int height) {
    return std::max(size.numberWidth, size.markWidth) <= width && 2 * size.lineHeight <= height;
}

}  // namespace

int questionPixelSize(int windowWidth) {
    const int width = std::clamp(windowWidth, kNarrowWidth, kWideWidth);
    // Example: a width of 1366 gives 12 + 342 * 8 / 896 = 15 after integer division.
    return kNarrowPixels +
           (width - kNarrowWidth) * (kWidePixels - kNarrowPixels) / (kWideWidth - kNarrowWidth);
}

Rect fitPicture(const Rect& room, int imageWidth, int imageHeight) {
    if (imageWidth <= 0 || imageHeight <= 0 || room.width <= 0 || room.height <= 0)
        return {room.left, room.top, 0, 0};
    // Widened to int64 so that a room side times an image side cannot overflow in the comparison
    // below.
    const std::int64_t w = imageWidth;
    const std::int64_t h = imageHeight;
    int width = room.width;
    int height = room.height;
    // Whichever side of the room binds first; whole pixels, never beyond it.
    if (room.width * h <= room.height * w)
        height = static_cast<int>(room.width * h / w);
    else
        width = static_cast<int>(room.height * w / h);
    // Example: room 298 x 224 and image 320 x 240 give 298*240 <= 224*320, so the width binds, the
    // height is 298*240/320 = 223 and the left offset is 0.
    return {room.left + (room.width - width) / 2, room.top, width, height};
}

Rect enlargedPicture(int windowWidth, int windowHeight, int imageWidth, int imageHeight) {
    const int margin = std::min(windowWidth, windowHeight) / kEnlargedMarginDivisor;
    const Rect room{margin, margin, windowWidth - 2 * margin, windowHeight - 2 * margin};
    Rect picture = fitPicture(room, imageWidth, imageHeight);
    // The room's top is replaced: fitPicture aligns to the top, while the enlarged picture is
    // centred vertically in the whole window.
    picture.top = (windowHeight - picture.height) / 2;
    return picture;
}

int cellDigits(std::int64_t questionCount) {
    int digits = 1;
    // Counts decimal digits by repeated division; 0 and negative counts get one digit before the
    // floor of three applies.
    for (std::int64_t rest = questionCount; rest >= 10; rest /= 10)
        ++digits;
    return std::max(kFewestCellDigits, digits);
}

std::vector<std::string_view> cellMarks() {
    std::vector<std::string_view> marks{text::kMarkRight, text::kMarkWrong};
    for (const AnswerButton button :
         {AnswerButton::A, AnswerButton::B, AnswerButton::C, AnswerButton::D})
        marks.push_back(answerLetter(button, QuestionKind::Choice));
    return marks;
}

CellTextLayout cellTextLayout(int columnWidth, int rowHeight, const CellTextMeasure& measure) {
    const int width = columnWidth - kGridLine - 2 * kCellPadding;
    const int height = rowHeight - kGridLine - 2 * kCellPadding;
    for (const int stretch : kStretches) {
        // Only the narrowest stretch may go below kMinCellPixels, so a narrower readable size is
        // preferred to a smaller size at normal width.
        const int smallest = stretch == kNarrowestStretch ? 1 : kMinCellPixels;
        for (int pixels = kMaxCellPixels; pixels >= smallest; --pixels) {
            const CellTextSize size = measure(pixels, stretch);
            // One line is tried before two at each size, so side by side wins when both fit at the
            // same size.
            if (fitsOneLine(size, width, height))
                return {pixels, stretch, false};
            if (fitsTwoLines(size, width, height))
                return {pixels, stretch, true};
        }
    }
    // Reached only when nothing fits even at 1 pixel, e.g. a 0 x 0 cell.
    return {1, kNarrowestStretch, true};
}

}  // namespace client
