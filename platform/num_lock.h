// The Num Lock state of the keyboard, which decides whether the numeric
// keypad sends digits.
#pragma once

namespace platform {

class NumLock {
public:
    virtual ~NumLock() = default;

    // Whether Num Lock is on. False where the platform has no keyboard state
    // (a test run offscreen).
    virtual bool isOn() const = 0;

    // Switches Num Lock over, as one press of its key does; isOn() reflects
    // the change as soon as this returns. Does nothing where the platform has
    // no keyboard state.
    virtual void toggle() = 0;
};

}  // namespace platform
