// The main window's controls where the window creates them, for the tests of
// the resize arithmetic and of the sizes drawn in it.
#pragma once

#include "client/logic/window_layout.h"

namespace client::test {

// The controls where the window creates them, 标签9 and 标签10 at the sizes
// their texts give them, 分组框9's frame as the usual style draws it.
inline MainWindowAreas designAreas() {
    MainWindowAreas a;
    a.leftColumn = {-7, 37, 159, 480};
    a.candidateBox = {10, 70, 145, 186};
    a.clockBox = {10, 283, 145, 80};
    a.mainArea = {151, 37, 616, 480};
    a.questionBox = {2, 13, 421, 246};
    a.questionBoxFrame = {3, 20, 3, 3};
    a.questionText = {8, 18, 252, 192};
    a.instructionBox = {2, 283, 272, 50};
    a.picture = {279, 8, 136, 126};
    a.hintBox = {425, 13, 120, 64};
    a.answerLine = {8, 152, 231, 31};
    a.prompt = {287, 152, 79, 31};
    a.answerButtons = {63, 190, 268, 56};
    a.gridBox = {4, 523, 608, 189};
    a.legendBox = {649, 523, 120, 163};
    a.grid = {4, 16, 600, 169};
    a.slider = {-8, 725, 526, 24};
    a.rateCaption = {540, 730, 40, 16};
    a.rate = {581, 728, 50, 16};
    a.handIn = {528, 280, 90, 50};
    a.next = {415, 292, 112, 50};
    a.previous = {304, 292, 112, 50};
    a.start = {672, 224, 88, 48};
    a.statusBar = {0, 845, 981, 20};
    return a;
}

}  // namespace client::test
