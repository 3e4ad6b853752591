// Speech: texts read aloud, for candidates who read slowly.
#pragma once

#include <QString>

namespace platform {

class Speech {
public:
    virtual ~Speech() = default;

    // Starts reading `text` aloud and returns at once, cutting off a reading
    // still under way, also one still being prepared. Reads nothing for an
    // empty text, and where there is no voice or no audio output. Never
    // blocks and never reports an error to the caller.
    virtual void say(const QString& text) = 0;

    // Stops the reading under way, if any; other sounds play on.
    virtual void stop() = 0;
};

}  // namespace platform
