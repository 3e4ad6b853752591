/*
 * Drives the session and question clocks held in RunState. During an exam, clockSeconds holds the
 * total remaining seconds and each tick splits it into clockMinutes and clockSecondsPart. In
 * practice, clockSeconds is only the seconds part (0..59) beside clockMinutes. startExamClock or
 * startPracticeClock must set the fields before ticks begin, because the two modes give
 * clockSeconds different meanings.
 */
#include "client/logic/session_clock.h"

#include <algorithm>
#include <limits>

#include "client/logic/modes.h"
#include "client/logic/run_state.h"
#include "client/logic/texts.h"

namespace client {

namespace {
// The cap for every 16-bit counter here; counting stops at it instead of wrapping.
constexpr std::int16_t kLargest = std::numeric_limits<std::int16_t>::max();
constexpr int kSecondsPerMinute = 60;

std::string twoDigits(int value) {
    return (value <= 9 ? "0" : "") + std::to_string(value);
}
}  // namespace

std::int16_t examSeconds(std::int16_t examMinutes) {
    // The clamp runs in int, so 32767 minutes becomes 546 before the multiply and gives 32760
    // seconds with no overflow.
    const int minutes = std::clamp<int>(examMinutes, 0, kMaxExamMinutes);
    return static_cast<std::int16_t>(minutes * kSecondsPerMinute);
}

std::string clockText(int minutes, int seconds) {
    std::string text = std::to_string(minutes);
    text += seconds <= 9 ? text::kClockPadded : text::kTimeSeparator;
    text += std::to_string(seconds);
    return text;
}

std::string startExamClock(RunState& state) {
    state.clockSeconds = examSeconds(state.parameters.examMinutes);
    state.clockMinutes = 0;
    state.clockSecondsPart = 0;
    // The first text shows whole minutes and 0 seconds, for example 45 → 2700 s → "45：00".
    return clockText(state.clockSeconds / kSecondsPerMinute, 0);
}

void startPracticeClock(RunState& state) {
    state.clockSeconds = 0;
    state.clockMinutes = 0;
    state.clockSecondsPart = 0;
}

ClockTick onSessionClockTick(RunState& state) {
    ClockTick tick;
    if (clockCountsDown(state.sessionMode)) {
        if (state.paperScored) {
            // The parts stay as the last countdown tick left them; nothing is decremented.
            tick.text = clockText(state.clockMinutes, state.clockSecondsPart);
            tick.stop = true;
            return tick;
        }
        // A clock already at or below 0 (an exam of 0 minutes) ends on this
        // tick too, showing 0:00 rather than a negative time.
        const int remaining = std::max(state.clockSeconds - 1, 0);
        state.clockSeconds = static_cast<std::int16_t>(remaining);
        state.clockMinutes = static_cast<std::int16_t>(remaining / kSecondsPerMinute);
        state.clockSecondsPart = static_cast<std::int16_t>(remaining % kSecondsPerMinute);
        tick.text = clockText(state.clockMinutes, state.clockSecondsPart);
        if (remaining <= 0) {
            state.clockSeconds = 0;
            state.clockMinutes = 0;
            state.sessionMode = SessionMode::TimeUp;
            tick.timeUp = true;
        }
        return tick;
    }
    // The count moves unless it stands at 32767 minutes and 59 seconds. So 32767：58 moves once to
    // :59 and then holds.
    if (state.clockMinutes < kLargest || state.clockSeconds < kSecondsPerMinute - 1) {
        if (++state.clockSeconds >= kSecondsPerMinute) {
            ++state.clockMinutes;
            state.clockSeconds = 0;
        }
    }
    tick.text = clockText(state.clockMinutes, state.clockSeconds);
    return tick;
}

void onQuestionTimerTick(RunState& state) {
    if (state.questionSeconds < kLargest)
        ++state.questionSeconds;
}

std::string titleClockText(const CalendarTime& time) {
    std::string title(text::kTitleToday);
    title += std::to_string(time.year) + std::string(text::kYear) + std::to_string(time.month) +
             std::string(text::kMonth) + std::to_string(time.day) + std::string(text::kDay);
    title += text::kTitleWeekday;
    // The modulo keeps a weekday of 7 or more inside the seven names.
    title += text::kWeekdayNames[time.weekday % 7];
    title += ' ';
    title += twoDigits(time.hour) + std::string(text::kTimeSeparator) + twoDigits(time.minute) +
             std::string(text::kTimeSeparator) + twoDigits(time.second);
    return title;
}

}  // namespace client
