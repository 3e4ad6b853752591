/*
 * Turns a pressed answer button into the stored letter, its judgement, its 程度 and its sound, and
 * writes them into the current record. recordAnswer ties the helpers together. It refuses outside
 * a session. It takes the type and correct answer from the exam's recorded question when there is
 * one, otherwise from the current record. It then writes 答案 and 程度 in one call.
 */
#include "client/logic/answers.h"

#include <string>

#include "client/logic/modes.h"
#include "client/logic/run_state.h"
#include "client/logic/texts.h"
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
    // The comparison is strict: an answer that takes exactly the familiar time, e.g. 5 of 5
    // seconds, is not known.
    return right && questionSeconds < familiarSeconds ? 1 : 0;
}

std::string_view answerSound(bool right, SessionMode sessionMode) {
    if (sessionMode == SessionMode::Exam)
        return text::kSoundExamAnswer;
    return right ? text::kSoundRight : text::kSoundWrong;
}

std::optional<AnswerOutcome> recordAnswer(store::RecordStore& store, RunState& state,
                                          AnswerButton button) {
    if (!answersAllowed(state.sessionMode))
        return std::nullopt;
    const std::int64_t number = store.recordNumber();
    // A recorded question wins over the record's own fields, so during an exam the judgement
    // follows the paper as it was recorded.
    const RecordedQuestion* recorded = recordedQuestion(state, number);
    const double type = recorded ? recorded->type : store.readNumber(field::kQuestionType);
    const std::string correct =
        recorded ? recorded->correctAnswer : store.readText(field::kCorrectAnswer);
    AnswerOutcome outcome;
    outcome.letter = answerLetter(button, questionKind(type));
    // The match is exact: the stored correct answer must equal the whole letter string.
    outcome.right = correct == outcome.letter;
    outcome.known =
        knownLevel(outcome.right, state.questionSeconds, state.parameters.familiarSeconds);
    outcome.sound = answerSound(outcome.right, state.sessionMode);
    outcome.written = store.writeFields({{std::string(field::kAnswer), std::string(outcome.letter)},
                                         {std::string(field::kKnown), outcome.known}});
    // The exam counts what the candidate chose, also if the paper file could
    // not take it.
    if (recorded)
        state.examRecord.setAnswer(number, std::string(outcome.letter));
    outcome.autoAdvance = state.parameters.autoNextOn();
    return outcome;
}

}  // namespace client
