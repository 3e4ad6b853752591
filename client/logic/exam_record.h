// What the client itself recorded of the running exam: for each question of
// the paper, in paper order, its type and correct answer as drawn and the
// answer the candidate gave.
//
// Scoring, the review and everything the exam and the review show of an
// answer come from here, never from the paper file: the file lies in a
// directory the candidate can write to while the exam runs, so it is only
// the written record of the exam, not its truth.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/record_store.h"

namespace client {

struct RecordedQuestion {
    double type = 0;
    // As shown: with options in a new order (option_order.h), the letter the
    // right option shows under, and the letter the candidate chose.
    std::string correctAnswer;
    std::string answer;
    // The bank's letters of the options in the order shown ("CADB"); empty
    // when they are shown in the bank's order.
    std::string optionOrder{};

    bool operator==(const RecordedQuestion&) const = default;
};

class ExamRecord {
public:
    ExamRecord() = default;
    explicit ExamRecord(std::vector<RecordedQuestion> questions)
        : m_questions(std::move(questions)) {}

    // The current table, read as the paper of a new exam: one question per
    // record, in record order, without reading pictures. The position does
    // not move.
    static ExamRecord ofPaper(store::RecordStore& store);

    std::int64_t size() const { return static_cast<std::int64_t>(m_questions.size()); }
    bool empty() const { return m_questions.empty(); }
    // Question `number` (1-based); nullptr outside the paper.
    const RecordedQuestion* question(std::int64_t number) const;
    // False, with nothing kept, outside the paper.
    bool setAnswer(std::int64_t number, std::string answer);
    bool setOptionOrder(std::int64_t number, std::string order);
    const std::vector<RecordedQuestion>& questions() const { return m_questions; }

private:
    std::vector<RecordedQuestion> m_questions;
};

}  // namespace client
