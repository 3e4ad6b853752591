// The main window's resize arithmetic: from the window's client size and the
// current rectangles of its controls to their new rectangles. The window reads
// the rectangles from its controls, calls layOutMainWindow and applies what
// it returns.
#pragma once

namespace client {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Rect&) const = default;
};

// The edges a box keeps to itself: its frame, and on top its caption row.
struct Margins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const Margins&) const = default;
};

// Every rectangle the resize reads or sets, each relative to its container
// as the window holds it.
struct MainWindowAreas {
    Rect leftColumn;      // 分组框2
    Rect candidateBox;    // 分组框7, read only
    Rect clockBox;        // 分组框8, read only
    Rect mainArea;        // 分组框1
    Rect questionBox;     // 分组框9
    Rect questionText;    // 编辑框3
    Rect instructionBox;  // 分组框10
    Rect picture;         // 图片框1
    Rect hintBox;         // 分组框11
    Rect answerLine;      // 编辑框2
    Rect prompt;          // 编辑框1
    Rect answerButtons;   // 分组框3
    Rect gridBox;         // 分组框4
    Rect legendBox;       // 分组框5
    Rect grid;            // 高级表格1
    Rect slider;          // 滑块条1
    Rect rateCaption;     // 标签9
    Rect rate;            // 标签10
    Rect handIn;          // 按钮8
    Rect next;            // 超级按钮2
    Rect previous;        // 超级按钮1
    Rect start;           // 按钮7
    Rect statusBar;       // 状态条1
    // The answer grid's cells, 25 columns by 4 rows of them.
    int gridColumnWidth = 0;
    int gridRowHeight = 0;
    // Read only: 分组框9's caption row and frame as its style draws them.
    Margins questionBoxFrame;
    // Where the image may be drawn inside 图片框1, relative to it: the box
    // reaches over the question text's edge and past the question box's
    // frame, which the image keeps clear of.
    Rect pictureImage;

    bool operator==(const MainWindowAreas&) const = default;
};

struct WindowMetrics {
    int width = 0;  // of the client area
    int height = 0;
    int statusBarHeight = 0;
    int toolbarHeight = 0;
};

// The areas after a resize to `window`, by the resize formulas in their
// order, each reading the values the steps before it left. Every result is
// truncated toward zero, and a negative width or height becomes 0 as the
// widget would make it. Besides the formulas, the status bar keeps to the
// bottom edge across the whole width, and 开始 (not moved by the formulas,
// which the stretched main area would cover) stands centred in the room to
// the right of the main area, or at its right edge when there is none.
//
// The picture grows with the question box before the question text takes
// its width from it: the largest 4:3 room below the box's caption row, at
// most a third of the box wide, that stays inside the frame and clear of the
// question text, the answer line, the prompt and the answer buttons, either
// beside the answer controls (down to the frame) or above them, whichever is
// wider.
MainWindowAreas layOutMainWindow(const WindowMetrics& window, MainWindowAreas areas);

}  // namespace client
