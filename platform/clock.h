// The wall clock.
#pragma once

#include <QDateTime>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;

    // The current local date and time; the weekday is now().date().dayOfWeek()
    // (1 = Monday .. 7 = Sunday).
    virtual QDateTime now() const = 0;
};

}  // namespace platform
