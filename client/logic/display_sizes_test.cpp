/*
 * Tests the display sizes on the main window laid out at five classroom screen sizes, and on
 * hand-worked picture and grid cases. Each screen case lays out the window from the design areas.
 * It then checks the question pixel size, the picture's rectangle, its 4:3 shape and its clearance
 * of the other controls. It also checks the cell layout for three- and six-digit numbers, measured
 * with a synthetic bold font.
 */
#include "client/logic/display_sizes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "client/logic/window_layout_fixture.h"

namespace client {

// These PrintTo overloads let gtest print failing rectangles and layouts readably.
void PrintTo(const Rect& r, std::ostream* out) {
    *out << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}

void PrintTo(const CellTextLayout& c, std::ostream* out) {
    *out << "{" << c.pixelSize << " px, " << c.stretch << "%, "
         << (c.twoLines ? "two lines" : "one line") << "}";
}

namespace {

// The cell texts in a bold sans serif whose advances are these fractions of
// the pixel size (those of the grid's usual font), rounded up as a font
// rounds its whole-pixel metrics.
CellTextMeasure boldSans(int digits) {
    return [digits](int pixels, int stretch) {
        // The width scales with the stretch percentage; the line height scales only with the pixel
        // size.
        const double wide = pixels * stretch / 100.0;
        const auto up = [](double value) { return static_cast<int>(std::ceil(value)); };
        // Example at 12 pixels, 100 percent and three digits: number ceil(25.056) = 26, mark
        // ceil(10.056) = 11, gap ceil(4.176) = 5, line ceil(13.968) = 14.
        return CellTextSize{.numberWidth = up(digits * 0.696 * wide),
                            .markWidth = up(0.838 * wide),
                            .gapWidth = up(0.348 * wide),
                            .lineHeight = up(1.164 * pixels)};
    };
}

// Moves a rectangle given relative to a box into the box's coordinates.
Rect inBox(const Rect& inner, const Rect& outer) {
    return {outer.left + inner.left, outer.top + inner.top, inner.width, inner.height};
}

// Half-open overlap: rectangles that only touch at an edge do not overlap.
bool overlap(const Rect& a, const Rect& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

struct ScreenCase {
    const char* screen;
    int width;
    int height;
    int questionPixels;
    Rect image;  // in the question box
    CellTextLayout hundred;
    CellTextLayout hundredThousand;
};

// Columns 29, 37, 40, 57 and 77 pixels wide, rows 37 high at every size.
const ScreenCase kScreens[] = {
    {"1024 x 768", 1024, 768, 12, {399, 20, 201, 150}, {12, 100, true}, {11, 55, true}},
    {"1280 x 1024", 1280, 1024, 14, {582, 20, 218, 164}, {14, 100, true}, {11, 70, true}},
    {"1366 x 768", 1366, 768, 15, {602, 20, 265, 198}, {14, 100, true}, {11, 80, true}},
    {"1920 x 1080", 1920, 1080, 20, {1003, 20, 297, 223}, {16, 100, false}, {12, 100, true}},
    {"2560 x 1440", 2560, 1440, 20, {1503, 20, 297, 223}, {20, 100, false}, {14, 100, true}},
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.screen;
}

class ClientDisplaySizes : public testing::TestWithParam<ScreenCase> {};

TEST_P(ClientDisplaySizes, TextAndPictureGrowWithTheScreenAndCoverNothing) {
    const ScreenCase& c = GetParam();
    const MainWindowAreas a = layOutMainWindow(
        {.width = c.width, .height = c.height, .statusBarHeight = 20, .toolbarHeight = 28},
        test::designAreas());

    EXPECT_EQ(questionPixelSize(c.width), c.questionPixels);

    const Rect image = inBox(a.pictureImage, a.picture);
    EXPECT_EQ(image, c.image);
    // One pixel of slack allows for the integer rounding in fitPicture.
    EXPECT_NEAR(image.width * 3.0 / 4, image.height, 1) << "the pictures' 4:3";
    const Margins& frame = a.questionBoxFrame;
    EXPECT_GE(image.top, frame.top) << "below the caption row";
    EXPECT_LE(image.left + image.width, a.questionBox.width - frame.right) << "inside the frame";
    EXPECT_LE(image.top + image.height, a.questionBox.height - frame.bottom) << "inside the frame";
    for (const Rect* control : {&a.questionText, &a.answerLine, &a.prompt, &a.answerButtons})
        EXPECT_FALSE(overlap(image, *control));

    // At 1024 x 768 the cell leaves 29 - 3 = 26 by 34 pixels. At 12 pixels the number is 26 wide
    // and two lines of 14 take 28, which fits; at 13 pixels the number would need 28.
    EXPECT_EQ(cellTextLayout(a.gridColumnWidth, a.gridRowHeight, boldSans(3)), c.hundred);
    EXPECT_EQ(cellTextLayout(a.gridColumnWidth, a.gridRowHeight, boldSans(6)), c.hundredThousand);
}

// Each instance is named by its screen size.
INSTANTIATE_TEST_SUITE_P(ClassroomScreens, ClientDisplaySizes, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<ScreenCase>& param) {
                             return "At" + std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

TEST(ClientDisplaySizesPicture, FitKeepsTheShapeCentredAcrossAtTheTop) {
    // The room is slightly wider than 4:3, so a 4:3 image binds on width. A square image binds on
    // height at 224, with left 10 + (298 - 224) / 2 = 47.
    const Rect room{10, 18, 298, 224};
    const struct {
        const char* image;
        int width;
        int height;
        Rect expected;
    } cases[] = {
        {"4:3, a little wider than the room's shape", 320, 240, {10, 18, 298, 223}},
        {"square", 240, 240, {47, 18, 224, 224}},
        {"wide strip", 400, 100, {10, 18, 298, 74}},
        {"tall strip", 100, 400, {131, 18, 56, 224}},
        {"small, drawn larger", 32, 24, {10, 18, 298, 223}},
        {"no pixels", 0, 0, {10, 18, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitPicture(room, c.width, c.height), c.expected) << c.image;
}

TEST(ClientDisplaySizesPicture, EnlargedFillsTheWindowLessAMarginCentred) {
    // At 1920 x 1080 the margin is 54 and the room 1812 x 972. A 4:3 image binds on height, giving
    // width 1296, left 54 + 258 = 312 and top (1080 - 972) / 2 = 54.
    EXPECT_EQ(enlargedPicture(1920, 1080, 320, 240), (Rect{312, 54, 1296, 972}));
    EXPECT_EQ(enlargedPicture(1024, 768, 240, 240), (Rect{166, 38, 692, 692}));
    EXPECT_EQ(enlargedPicture(1024, 768, 400, 100), (Rect{38, 265, 948, 237}));
}

TEST(ClientDisplaySizesGrid, CellsAreLaidOutForTheLargestNumberAndAtLeastThreeDigits) {
    const struct {
        std::int64_t count;
        int digits;
    } cases[] = {{0, 3}, {9, 3}, {100, 3}, {999, 3}, {1000, 4}, {99999, 5}, {100000, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(cellDigits(c.count), c.digits) << c.count;
}

TEST(ClientDisplaySizesGrid, CellsTooSmallToReadGetWhatFitsAtTheNarrowest) {
    // A 10 x 10 cell leaves 7 x 7. At 55 percent, 3 pixels gives 4 + 1 + 2 = 7 wide and 4 high on
    // one line; at 4 pixels neither layout fits.
    EXPECT_EQ(cellTextLayout(10, 10, boldSans(3)), (CellTextLayout{3, kNarrowestStretch, false}));
    // A 0 x 0 cell fits nothing and falls through to the final default.
    EXPECT_EQ(cellTextLayout(0, 0, boldSans(3)), (CellTextLayout{1, kNarrowestStretch, true}));
}

}  // namespace
}  // namespace client
