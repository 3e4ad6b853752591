#include "client/logic/window_layout.h"

#include <gtest/gtest.h>

#include "client/logic/window_layout_fixture.h"

namespace client {
namespace {

using test::designAreas;

// Worked by hand from the resize formulas for a 1280 x 1024 client area with
// a 20-pixel status bar and a 28-pixel toolbar:
//   分组框2 height (1024 - 20 - 28) x 0.61 = 595.36 -> 595
//   分组框1 width 1280 / 32 x 25 - 70 = 930, left -7 + 160 = 153
//   分组框9 width 930 - 120 - 7 = 803, height 70 + 186 - 10 = 246
//   编辑框2 top 13 + 246 - 31 - 25 = 203, 分组框3 left 8 + 231 + 10 + 79 + 2
//   = 330, top 203 - 15 = 188, right edge 598
//   图片框1: 4:3 below the caption row (top 20), at most 803 / 3 = 267 wide;
//   beside the answer controls from 598 + 4 to the frame at 803 - 3, down
//   to 246 - 3: 198 x 148; above them, down to 188 - 4: 218 x 164, wider.
//   The box reaches 3 + 4 left of the image and, ending at 8 + 803 - 4 - 3,
//   4 past the frame on the right: 7 + 218 + 4 = 229 wide, 164 high
//   编辑框3 width 803 - 229 - 4 = 570, height 246 / 4 x 3 + 5 = 189.5 -> 189;
//   图片框1 left 8 + 570 - 3 = 575
//   分组框4 top 37 + 595 = 632, width 160 + 803 - 5 = 958
//   高级表格1 950 x 169: columns 950 / 25 - 0.4 = 37.6 -> 37,
//   rows 169 / 4 - 5 = 37.25 -> 37
//   开始: (1280 - 1083 - 88) / 2 = 54 right of the main area's edge 1083
TEST(ClientWindowLayout, AreasAt1280By1024FollowTheResizeFormulas) {
    const MainWindowAreas areas = layOutMainWindow(
        {.width = 1280, .height = 1024, .statusBarHeight = 20, .toolbarHeight = 28}, designAreas());

    const struct {
        const char* control;
        Rect MainWindowAreas::*area;
        Rect expected;
    } cases[] = {
        {"分组框2", &MainWindowAreas::leftColumn, {-7, 37, 160, 595}},
        {"分组框1", &MainWindowAreas::mainArea, {153, 37, 930, 595}},
        {"分组框9", &MainWindowAreas::questionBox, {2, 13, 803, 246}},
        {"编辑框3", &MainWindowAreas::questionText, {8, 18, 570, 189}},
        {"分组框10", &MainWindowAreas::instructionBox, {2, 283, 272, 50}},
        {"图片框1", &MainWindowAreas::picture, {575, 20, 229, 164}},
        {"图片框1's image", &MainWindowAreas::pictureImage, {7, 0, 218, 164}},
        {"分组框11", &MainWindowAreas::hintBox, {806, 13, 120, 64}},
        {"编辑框2", &MainWindowAreas::answerLine, {8, 203, 231, 31}},
        {"编辑框1", &MainWindowAreas::prompt, {249, 203, 79, 31}},
        {"分组框3", &MainWindowAreas::answerButtons, {330, 188, 268, 56}},
        {"分组框4", &MainWindowAreas::gridBox, {3, 632, 958, 189}},
        {"分组框5", &MainWindowAreas::legendBox, {961, 632, 120, 189}},
        {"高级表格1", &MainWindowAreas::grid, {4, 16, 950, 169}},
        {"滑块条1", &MainWindowAreas::slider, {-8, 831, 958, 24}},
        {"标签9", &MainWindowAreas::rateCaption, {955, 831, 40, 16}},
        {"标签10", &MainWindowAreas::rate, {995, 831, 50, 16}},
        {"按钮8", &MainWindowAreas::handIn, {715, 285, 90, 50}},
        {"超级按钮2", &MainWindowAreas::next, {598, 285, 112, 50}},
        {"超级按钮1", &MainWindowAreas::previous, {481, 285, 112, 50}},
        {"按钮7", &MainWindowAreas::start, {1137, 224, 88, 48}},
        {"状态条1", &MainWindowAreas::statusBar, {0, 1004, 1280, 20}},
        {"分组框7 (unchanged)", &MainWindowAreas::candidateBox, {10, 70, 145, 186}},
        {"分组框8 (unchanged)", &MainWindowAreas::clockBox, {10, 283, 145, 80}},
    };
    for (const auto& c : cases) {
        const Rect& got = areas.*c.area;
        EXPECT_EQ(got, c.expected) << c.control << ": " << got.left << ", " << got.top << ", "
                                   << got.width << ", " << got.height;
    }
    EXPECT_EQ(areas.gridColumnWidth, 37);
    EXPECT_EQ(areas.gridRowHeight, 37);
}

}  // namespace
}  // namespace client
