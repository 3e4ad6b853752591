/*
 * Table-driven tests: one parameterised suite checks spokenText() on sample contents, the other
 * replays a scripted series of events into a ReadingSequence and compares each returned Step with
 * the expected one. PrintTo gives each case its name in test output, and ByName names the
 * instantiated tests after it.
 */
#include "client/logic/reading.h"

#include <gtest/gtest.h>

#include "testsupport/tables.h"

namespace client {
namespace {

struct SpokenCase {
    const char* name;
    QuestionKind kind;
    const char* content;
    const char* spoken;
};

void PrintTo(const SpokenCase& c, std::ostream* out) {
    *out << c.name;
}

const SpokenCase kSpokenCases[] = {
    {"ChoiceReadsTheStemThenEachOption", QuestionKind::Choice,
     "多长时间？\nA、6个月\nB、12个月\nC、18个月\nD、24个月",
     "多长时间？A、6个月。B、12个月。C、18个月。D、24个月。"},
    {"TrueFalseReadsTheStatementAlone", QuestionKind::TrueFalse,
     "驾驶机动车应当随车携带行驶证。\nA、正确  B、错误", "驾驶机动车应当随车携带行驶证。"},
    {"ALineWithoutItsFullStopGetsOne", QuestionKind::TrueFalse, "这是正确的\nA、正确  B、错误",
     "这是正确的。"},
    {"BlanksAndEmptyLinesAreDropped", QuestionKind::Choice, "  问？ \r\n\r\nA、甲 \r\nB、乙\n",
     "问？A、甲。B、乙。"},
    {"AChoiceWithoutOptionsIsReadAsItIs", QuestionKind::Choice, "看图回答", "看图回答。"},
    {"NothingToRead", QuestionKind::Choice, " \n ", ""},
};

class Spoken : public ::testing::TestWithParam<SpokenCase> {};

TEST_P(Spoken, TextHandedToSpeech) {
    EXPECT_EQ(spokenText(GetParam().kind, GetParam().content), GetParam().spoken);
}

INSTANTIATE_TEST_SUITE_P(Reading, Spoken, ::testing::ValuesIn(kSpokenCases), testsupport::ByName());

// One thing that happens and the step the window takes for it.
enum class Event { Shown, Cleared, Key, Toggle, Repeat, Effect, EffectEnds, OtherEnds };
struct Happening {
    Event event;
    ReadingSequence::Step step;
};

using Step = ReadingSequence::Step;
// kStop is the step any stop-only report gives; kNothing is the empty step, which is what an
// unrelated soundEnded returns.
const Step kStop{.stop = true};
const Step kNothing{};
// A stop followed by the text to say: every reading begins by stopping the one before.
Step say(const char* text) {
    return {.stop = true, .say = text};
}

struct SequenceCase {
    const char* name;
    bool on;
    std::vector<Happening> happenings;
};

void PrintTo(const SequenceCase& c, std::ostream* out) {
    *out << c.name;
}

// Questions shown are "q1", "q2", ... in turn; the effects are sounds 1, 2, ...
const SequenceCase kSequenceCases[] = {
    {"EachNewQuestionIsReadAndStopsTheOneBefore",
     true,
     {{Event::Shown, say("q1")}, {Event::Shown, say("q2")}}},
    {"OffReadsNothingButStillStops", false, {{Event::Shown, kStop}, {Event::Repeat, say("q1")}}},
    {"AKeyStopsTheReading", true, {{Event::Shown, say("q1")}, {Event::Key, kStop}}},
    {"TheAnswerSoundComesFirstAndTheNextQuestionAfterIt",
     true,
     {{Event::Shown, say("q1")},
      {Event::Key, kStop},
      {Event::Effect, kNothing},
      {Event::Shown, kStop},
      {Event::OtherEnds, kNothing},
      {Event::EffectEnds, say("q2")}}},
    {"AQuestionShownAfterItsEffectEndedIsReadAtOnce",
     true,
     {{Event::Effect, kNothing}, {Event::EffectEnds, kNothing}, {Event::Shown, say("q1")}}},
    {"AKeyWhileTheReadingWaitsCancelsIt",
     true,
     {{Event::Effect, kNothing},
      {Event::Shown, kStop},
      {Event::Key, kStop},
      {Event::EffectEnds, kNothing}}},
    {"TheSwitchStopsAndThenReadsTheQuestionOnScreen",
     true,
     {{Event::Shown, say("q1")},
      {Event::Toggle, kStop},
      {Event::Shown, kStop},
      {Event::Toggle, say("q2")}}},
    {"RepeatReadsAgainAfterTheEffect",
     true,
     {{Event::Shown, say("q1")},
      {Event::Repeat, say("q1")},
      {Event::Effect, kNothing},
      {Event::Repeat, kStop},
      {Event::EffectEnds, say("q1")}}},
    {"NothingOnScreenNothingToRead",
     true,
     {{Event::Shown, say("q1")},
      {Event::Cleared, kStop},
      {Event::Repeat, kStop},
      {Event::Toggle, kStop},
      {Event::Toggle, kStop}}},
};

class Sequence : public ::testing::TestWithParam<SequenceCase> {};

// In TheAnswerSoundComesFirst..., the second Shown comes while sound 1 plays, so it returns only a
// stop and sets m_waiting; OtherEnds is ignored, and EffectEnds for sound 1 then says q2.
TEST_P(Sequence, StepsOfTheWindow) {
    ReadingSequence reading(GetParam().on);
    // The nth Shown passes "qn" and the nth Effect starts sound n, so EffectEnds always names the
    // latest effect started.
    int shown = 0;
    std::uint64_t effect = 0;
    for (const Happening& happening : GetParam().happenings) {
        // Default-constructed on each pass: Effect sets no step, so its case expects kNothing.
        Step step;
        switch (happening.event) {
            case Event::Shown:
                step = reading.questionShown("q" + std::to_string(++shown));
                break;
            case Event::Cleared:
                step = reading.cleared();
                break;
            case Event::Key:
                step = reading.interrupted();
                break;
            case Event::Toggle:
                step = reading.toggled();
                break;
            case Event::Repeat:
                step = reading.repeated();
                break;
            case Event::Effect:
                reading.effectStarted(++effect);
                break;
            case Event::EffectEnds:
                step = reading.soundEnded(effect);
                break;
            case Event::OtherEnds:
                // An id 100 above the latest effect is never one started here, so it must not
                // release a waiting reading.
                step = reading.soundEnded(effect + 100);
                break;
        }
        // The event's number in the message tells which happening failed.
        EXPECT_EQ(step, happening.step) << "after " << static_cast<int>(happening.event);
    }
}

INSTANTIATE_TEST_SUITE_P(Reading, Sequence, ::testing::ValuesIn(kSequenceCases),
                         testsupport::ByName());

}  // namespace
}  // namespace client
