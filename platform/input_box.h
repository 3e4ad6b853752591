// The modal input box that asks the user for one integer.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace platform {

// What one input box shows. An empty title stands for the platform's default
// title (the program's display name).
struct InputRequest {
    QString title{};
    QString prompt{};
    QString initialText{};

    bool operator==(const InputRequest&) const = default;
};

class InputBox {
public:
    virtual ~InputBox() = default;

    // Shows a box titled `request.title` with `request.prompt` above an entry
    // that takes an integer only, and waits until the user closes it. The
    // entry starts at `request.initialText` read as an integer (surrounding
    // blanks ignored), or at 0 when that text is not one. Returns the entered
    // integer when the user confirms, nullopt when they cancel or close the box.
    virtual std::optional<int> askInteger(QWidget* parent, const InputRequest& request) = 0;
};

}  // namespace platform
