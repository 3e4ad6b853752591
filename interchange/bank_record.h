// A question as a bank keeps it, and back: the one mapping between the
// neutral question and a bank record (store/tables.h). 内容 is built and
// taken apart by content.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "interchange/question.h"
#include "store/record_store.h"

namespace interchange {

// One bank record's fields as stored.
struct BankRecord {
    double serial = 0;       // 编号
    std::string text{};      // 内容
    std::string answer{};    // 答案
    std::string correct{};   // 正确答案
    store::Bytes picture{};  // 图片
    double type = 0;         // 题型
    double known = 0;        // 程度
    double category = 0;     // 类号
};

// The current record of the store's current table.
BankRecord readBankRecord(store::RecordStore& store);

// The values of a new bank record in the order of `fields` (a bank's fields as
// the store gives them): 编号 `serial`, 内容 built from the question, its
// right answer as a letter, 题型 0 or 1, 类号 `category`, the picture bytes
// and the working fields as the question carries them. A field the layout
// does not name is left out; one the question does not fill is empty.
std::vector<store::Value> bankValues(const std::vector<store::FieldDef>& fields,
                                     const Question& question, double serial, int category,
                                     store::Bytes picture);

// Why a bank record cannot be written out as a question.
enum class RecordTrouble {
    BadType,    // 题型 is neither 0 nor 1
    BadLayout,  // a choice question whose options are not in the editor's layout
    BadAnswer,  // 正确答案 names no option (or is no √/× letter)
    TooManyOptions,
};

// The record as a neutral question: kind, stem and options from 内容, the
// answer from 正确答案, the category by number, the picture (Embedded, named
// after the serial) and the working fields. Otherwise why not.
struct RecordQuestion {
    std::optional<Question> question;
    std::optional<RecordTrouble> trouble;
};
RecordQuestion questionOfRecord(const BankRecord& record);

}  // namespace interchange
