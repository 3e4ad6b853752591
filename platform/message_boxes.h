// Modal message boxes: how a window tells the user something or asks an
// OK/Cancel or Yes/No question.
#pragma once

#include <QString>

class QWidget;

namespace platform {

// The button sets a box can offer.
enum class Buttons { Ok, OkCancel, YesNo };

// The button that closed a box.
enum class Answer { Ok, Cancel, Yes, No };

// Plain boxes carry no icon.
enum class Icon { Plain, Information };

// What one box shows. An empty title stands for the platform's default title
// (the program's display name).
struct Message {
    QString text{};
    QString title{};
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::Plain;
    // A line under the text that names the keypad keys answering the box
    // (dialog_keys.h). Empty: the box shows no such line and takes no keypad
    // key; a box with the line is KeypadDriven while it is open.
    QString keyLine{};

    bool operator==(const Message&) const = default;
};

// How many buttons a box of `buttons` has.
constexpr int buttonCount(Buttons buttons) {
    return buttons == Buttons::Ok ? 1 : 2;
}

// The answer of a box's affirmative button: Yes for a Yes/No box, Ok otherwise.
constexpr Answer affirmativeAnswer(Buttons buttons) {
    return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

// The answer of a box closed without a button (Escape, the window's close
// button): Cancel, No, or Ok for a box that offers nothing else.
constexpr Answer negativeAnswer(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::OkCancel:
            return Answer::Cancel;
        case Buttons::YesNo:
            return Answer::No;
    }
    return Answer::Ok;
}

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    // Shows `message` modal over `parent` (null: over the whole program) and
    // waits until the user closes it; timers and other events keep running
    // meanwhile. Returns the button pressed, or negativeAnswer() when the box
    // was closed without one. The answer is always one the box offered.
    virtual Answer show(QWidget* parent, const Message& message) = 0;
};

}  // namespace platform
