/*
 * Builds and edits the client's own record of an exam paper. ofPaper reads the type, correct
 * answer and answer columns of the current table into RecordedQuestions. The accessors map 1-based
 * question numbers onto the vector and refuse any number outside 1..size().
 */
#include "client/logic/exam_record.h"

#include "store/tables.h"

namespace client {

namespace field = store::tables::field;

ExamRecord ExamRecord::ofPaper(store::RecordStore& store) {
    // Rows come back with the columns in the order asked, so row[0], row[1] and row[2] are type,
    // correct answer and answer.
    const auto rows =
        store.readRows({std::string(field::kQuestionType), std::string(field::kCorrectAnswer),
                        std::string(field::kAnswer)});
    std::vector<RecordedQuestion> questions;
    questions.reserve(rows.size());
    for (const auto& row : rows)
        questions.push_back(
            {.type = row[0].number(), .correctAnswer = row[1].text(), .answer = row[2].text()});
    return ExamRecord(std::move(questions));
}

const RecordedQuestion* ExamRecord::question(std::int64_t number) const {
    // For a paper of 3, 0 and 4 give nullptr, and 3 gives index 2.
    if (number < 1 || number > size())
        return nullptr;
    return &m_questions[static_cast<std::size_t>(number - 1)];
}

bool ExamRecord::setAnswer(std::int64_t number, std::string answer) {
    // Out of range, the record stays untouched and false tells the caller nothing was kept.
    if (number < 1 || number > size())
        return false;
    m_questions[static_cast<std::size_t>(number - 1)].answer = std::move(answer);
    return true;
}

bool ExamRecord::setOptionOrder(std::int64_t number, std::string order) {
    if (number < 1 || number > size())
        return false;
    m_questions[static_cast<std::size_t>(number - 1)].optionOrder = std::move(order);
    return true;
}

}  // namespace client
