// How large the question, the answer buttons' captions, the picture and the
// answer grid's cell texts are drawn for the window's size. The resize
// formulas keep their layout (window_layout.h); what grows with the screen is
// the text and the picture inside it. Nothing here reads a font: the window
// measures its own fonts and hands the measures in.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "client/logic/window_layout.h"

namespace client {

// ---- Question text and answer buttons ----

// The pixel size of the question text (编辑框3, options included) and of the
// answer buttons' captions in a window `windowWidth` wide: 12 (the 9 pt of the
// other controls) up to 1024, rising evenly to 20 at 1920 and no further,
// since the question box keeps its height at every width.
int questionPixelSize(int windowWidth);

// ---- Picture ----

// The largest rectangle of the image's shape inside `room`, centred across
// it and at its top; empty for an image without pixels.
Rect fitPicture(const Rect& room, int imageWidth, int imageHeight);

// The enlarged picture over the whole window: the image's shape as large as
// the window holds with a margin of a twentieth of its smaller side, centred.
Rect enlargedPicture(int windowWidth, int windowHeight, int imageWidth, int imageHeight);

// ---- Answer grid cells ----

// The digits a session's cells are laid out for: those of its largest
// number, at least three, so that the grid looks alike in every session.
int cellDigits(std::int64_t questionCount);

// Every mark a cell can show after its number: √, × and the choice letters.
std::vector<std::string_view> cellMarks();

// What a cell's texts take at one font size, as the grid's font draws them
// in bold (the wider of its two faces): the number of the widest digits, the
// widest answer mark, the gap between them on one line, and a line.
struct CellTextSize {
    int numberWidth = 0;
    int markWidth = 0;
    int gapWidth = 0;
    int lineHeight = 0;
};
// Measures the cell texts at a pixel size and a horizontal stretch (percent
// of the normal width).
using CellTextMeasure = std::function<CellTextSize(int pixelSize, int stretch)>;

// Grid cells draw their number and mark at this size and stretch, side by
// side or the mark under the number.
struct CellTextLayout {
    int pixelSize = 0;
    int stretch = 100;
    bool twoLines = false;

    bool operator==(const CellTextLayout&) const = default;
};

// Room the grid leaves around a cell's texts: its grid line and a pixel of
// padding on each side.
inline constexpr int kGridLine = 1;
inline constexpr int kCellPadding = 1;

// The layout of the cell texts in cells `columnWidth` x `rowHeight`: the
// largest size that fits, the texts side by side where that is as large as
// the mark under the number. Below a readable size (kMinCellPixels) the
// digits are narrowed, as little as reaches it and at most to
// kNarrowestStretch; a cell too small even then gets the largest size that
// fits at that stretch.
inline constexpr int kMinCellPixels = 11;
inline constexpr int kMaxCellPixels = 20;
inline constexpr int kNarrowestStretch = 55;
CellTextLayout cellTextLayout(int columnWidth, int rowHeight, const CellTextMeasure& measure);

}  // namespace client
