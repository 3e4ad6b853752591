#include "client/logic/answers.h"

#include <string>

#include "client/logic/messages.h"
#include "client/logic/modes.h"
#include "client/logic/run_state.h"
#include "store/tables.h"

namespace client {

namespace field = store::tables::field;

std::string_view answerLetter(AnswerButton button, QuestionKind kind) {
    switch (button) {
        case AnswerButton::A:
            return "A";
        case AnswerButton::B:
            return kind == QuestionKind::Choice ? "B" : "A";
        case AnswerButton::C:
            return kind == QuestionKind::Choice ? "C" : "B";
        case AnswerButton::D:
            return "D";
    }
    return "";
}

int knownLevel(bool right, std::int16_t questionSeconds, std::int16_t familiarSeconds) {
    return right && questionSeconds < familiarSeconds ? 1 : 0;
}

std::string_view answerSound(bool right, std::int16_t sessionMode) {
    if (sessionMode == mode::kExam)
        return text::kSoundExamAnswer;
    return right ? text::kSoundRight : text::kSoundWrong;
}

std::optional<AnswerOutcome> recordAnswer(store::RecordStore& store, const RunState& state,
                                          AnswerButton button) {
    if (!answersAllowed(state.sessionMode))
        return std::nullopt;
    AnswerOutcome outcome;
    outcome.letter = answerLetter(button, questionKind(store.readNumber(field::kQuestionType)));
    outcome.right = store.readText(field::kCorrectAnswer) == outcome.letter;
    outcome.known = knownLevel(outcome.right, state.questionSeconds, state.familiarSeconds);
    outcome.sound = answerSound(outcome.right, state.sessionMode);
    outcome.written = store.writeFields({{std::string(field::kAnswer), std::string(outcome.letter)},
                                         {std::string(field::kKnown), outcome.known}});
    outcome.autoAdvance = state.autoNextSetting == text::kYes;
    return outcome;
}

}  // namespace client
