// The session clock 时钟2 (label 标签8) and the question timer 时钟3.
//
// In the exam the clock counts the remaining time down and reports the time
// up; in practice it counts the elapsed time up. Minutes are not padded
// ("44：59", "0：05"). The run state holds the clock as 16-bit values, so an
// exam lasts at most kMaxExamMinutes; a longer 考试时间 is clamped to it (and
// a negative one to 0) rather than wrapping into a negative clock.
#pragma once

#include <cstdint>
#include <string>

namespace client {

struct RunState;

inline constexpr std::int16_t kMaxExamMinutes = 546;  // 546 × 60 = 32 760 s

// The exam's length in seconds for a 考试时间 of `examMinutes`, clamped to
// 0..kMaxExamMinutes minutes.
std::int16_t examSeconds(std::int16_t examMinutes);

// "m：ss" for a clock showing `minutes` and `seconds` (0..59).
std::string clockText(int minutes, int seconds);

// Sets the countdown for a new exam (clockSeconds, clockMinutes 0,
// clockSecondsPart 0) and returns 标签8's first text: the (clamped) minutes
// followed by "：00".
std::string startExamClock(RunState& state);

// Sets the clock of a practice start to 0:00 (clockSeconds, clockMinutes 0).
void startPracticeClock(RunState& state);

struct ClockTick {
    // 标签8's new text.
    std::string text;
    // The exam's time ran out on this tick: sessionMode is now 6 and the clock
    // 0:00. The window stops 时钟2 and 时钟3, disables the answer controls
    // (交卷 stays enabled), shows text::kTimeUp and calls handIn.
    bool timeUp = false;
    // Stop 时钟2 without anything else: the paper is already being scored.
    bool stop = false;
};

// onSessionClockTick: one second of 时钟2. Counts down while sessionMode is Exam
// and up otherwise. The practice count stops at its largest value instead of
// wrapping. In an exam whose paper is being scored (the result report is up)
// nothing changes and the tick asks to stop, so the time-up cannot start a
// second hand-in.
ClockTick onSessionClockTick(RunState& state);

// onQuestionTimerTick: one second of 时钟3; stays at its largest value.
void onQuestionTimerTick(RunState& state);

// A moment of the title clock 时钟1, as the calendar and the wall clock show it.
struct CalendarTime {
    int year = 0;
    int month = 0;    // 1..12
    int day = 0;      // 1..31
    int weekday = 0;  // Sunday 0 .. Saturday 6
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The main window's title at `time`: "  今天是：" + the date in Chinese
// ("2024年3月10日", whatever the process locale) + " 星期" + the weekday +
// " " + hh：mm：ss.
std::string titleClockText(const CalendarTime& time);

}  // namespace client
