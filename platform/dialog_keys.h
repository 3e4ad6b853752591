// The keypad in a modal window of the program: while such a window is open
// the program's hotkeys answer it instead of acting on the window under it.
// The program maps its keys to these few keys by their role; the window
// decides what each does among its own buttons.
#pragma once

#include <optional>

namespace platform {

enum class DialogKey {
    // Presses the chosen button; at first the window's default button.
    Confirm,
    // Presses the window's negative button (Cancel, No, or the like); a window
    // with one button has none and ignores the key.
    Cancel,
    // Chooses the next button, after the last the first again.
    NextButton,
};

// The chosen one of a window's buttons, counted from 0 in the window's order:
// the default (affirmative) button first and the negative one last.
class KeypadChoice {
public:
    // Precondition: count >= 1.
    explicit KeypadChoice(int count);

    int chosen() const { return m_chosen; }
    // The button that `key` presses, or nullopt when it presses none
    // (NextButton only moves the choice; Cancel with one button does nothing).
    std::optional<int> press(DialogKey key);

private:
    int m_count;
    int m_chosen = 0;
};

// A modal window that the keypad answers. It answers only while it shows the
// line that names the keys (keys nobody was told of do nothing).
class KeypadDriven {
public:
    // Acts on `key`; false when the window took no action.
    virtual bool pressDialogKey(DialogKey key) = 0;

protected:
    ~KeypadDriven() = default;
};

}  // namespace platform
