/*
 * Runs the session clock through exam countdowns, practice counts and their caps, and checks the
 * title clock's text. Each case builds its own RunState and calls startExamClock or
 * startPracticeClock before ticking, as the clock code requires.
 */
#include "client/logic/session_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/logic/modes.h"
#include "client/logic/run_state.h"

namespace client {
namespace {

// Collects each tick's text in order, so that index i holds the text after i + 1 ticks.
std::vector<std::string> ticks(RunState& state, int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(onSessionClockTick(state).text);
    return texts;
}

TEST(ClientSessionClock, OneMinuteExamCountsDownToTimeUp) {
    RunState state{.sessionMode = SessionMode::Exam};
    state.parameters.examMinutes = 1;
    EXPECT_EQ(startExamClock(state), "1：00");
    const std::vector<std::string> first = ticks(state, 2);
    EXPECT_EQ(first, (std::vector<std::string>{"0：59", "0：58"}));
    // After 2 + 57 = 59 ticks, 60 − 59 = 1 second is left and time is not yet up.
    for (int i = 0; i < 57; ++i)
        ASSERT_FALSE(onSessionClockTick(state).timeUp);
    EXPECT_EQ(state.clockSeconds, 1);

    // The 60th tick reaches 0, which both shows 0：00 and switches the mode to TimeUp.
    const ClockTick last = onSessionClockTick(state);
    EXPECT_EQ(last.text, "0：00");
    EXPECT_TRUE(last.timeUp);
    EXPECT_EQ(state.sessionMode, SessionMode::TimeUp);
    EXPECT_EQ(state.clockSeconds, 0);
    EXPECT_EQ(state.clockMinutes, 0);
}

TEST(ClientSessionClock, TextsPadSecondsOnly) {
    EXPECT_EQ(clockText(10, 5), "10：05");
    EXPECT_EQ(clockText(10, 0), "10：00");
    EXPECT_EQ(clockText(44, 59), "44：59");
    EXPECT_EQ(clockText(0, 10), "0：10");

    // Starting from 606 seconds left, one tick gives 605 = 10 min 5 s, and clockSecondsPart holds
    // the 5.
    RunState state{.sessionMode = SessionMode::Exam, .clockSeconds = 606};
    EXPECT_EQ(onSessionClockTick(state).text, "10：05");
    EXPECT_EQ(state.clockSecondsPart, 5);
}

TEST(ClientSessionClock, PracticeCountsUpByMinutes) {
    RunState state{.sessionMode = SessionMode::Random};
    startPracticeClock(state);
    const std::vector<std::string> texts = ticks(state, 61);
    EXPECT_EQ(texts.front(), "0：01");
    EXPECT_EQ(texts[58], "0：59");
    // The 60th tick rolls 59 seconds over into one minute.
    EXPECT_EQ(texts[59], "1：00");
    EXPECT_EQ(texts[60], "1：01");

    // The count stops at its largest value instead of wrapping.
    state.clockMinutes = 32767;
    state.clockSeconds = 58;
    // The first tick reaches :59 and the next two leave the clock there.
    EXPECT_EQ(ticks(state, 3), (std::vector<std::string>(3, "32767：59")));
}

struct LengthCase {
    const char* name;
    std::int16_t examMinutes;
    std::int16_t seconds;
    const char* firstText;
};

class ClientExamLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ClientExamLength, ClampsToTheSixteenBitClock) {
    RunState state{.sessionMode = SessionMode::Exam};
    state.parameters.examMinutes = GetParam().examMinutes;
    EXPECT_EQ(examSeconds(GetParam().examMinutes), GetParam().seconds);
    EXPECT_EQ(startExamClock(state), GetParam().firstText);
    EXPECT_EQ(state.clockSeconds, GetParam().seconds);
    // Whatever the setting, the first tick never shows a negative time.
    const ClockTick tick = onSessionClockTick(state);
    EXPECT_EQ(tick.text.front() == '-', false);
    // Only a clock of 0 or 1 second ends on its first tick: max(0 − 1, 0) and 1 − 1 both give 0.
    EXPECT_EQ(tick.timeUp, GetParam().seconds <= 1);
}

INSTANTIATE_TEST_SUITE_P(, ClientExamLength,
                         ::testing::Values(LengthCase{"Usual", 45, 2700, "45：00"},
                                           LengthCase{"Longest", 546, 32760, "546：00"},
                                           LengthCase{"TooLong", 547, 32760, "546：00"},
                                           LengthCase{"FarTooLong", 32767, 32760, "546：00"},
                                           LengthCase{"Zero", 0, 0, "0：00"},
                                           LengthCase{"Negative", -5, 0, "0：00"}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(ClientSessionClock, ScoredPaperStopsTheCountdown) {
    // With paperScored set, the tick neither counts down nor ends the exam, even at 1 second left.
    RunState state{.sessionMode = SessionMode::Exam, .clockSeconds = 1, .paperScored = true};
    const ClockTick tick = onSessionClockTick(state);
    EXPECT_TRUE(tick.stop);
    EXPECT_FALSE(tick.timeUp);
    EXPECT_EQ(state.sessionMode, SessionMode::Exam);
    EXPECT_EQ(state.clockSeconds, 1);
}

TEST(ClientSessionClock, QuestionTimerStopsAtItsLargestValue) {
    RunState state{.questionSeconds = 32766};
    onQuestionTimerTick(state);
    onQuestionTimerTick(state);
    // 32766 rises once to 32767 and then holds.
    EXPECT_EQ(state.questionSeconds, 32767);
}

TEST(ClientTitleClock, DateInChineseWeekdayAndPaddedTime) {
    const struct {
        CalendarTime time;
        const char* title;
    } cases[] = {
        {{2024, 3, 10, 0, 9, 5, 3}, "  今天是：2024年3月10日 星期日 09：05：03"},
        {{2026, 12, 12, 6, 23, 59, 10}, "  今天是：2026年12月12日 星期六 23：59：10"},
        {{2025, 1, 1, 3, 0, 0, 0}, "  今天是：2025年1月1日 星期三 00：00：00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titleClockText(c.time), c.title);
}

}  // namespace
}  // namespace client
