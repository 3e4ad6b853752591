/*
 * Maps between the neutral Question and a bank record's fields, in both directions. readBankRecord
 * copies the store's current record into a BankRecord, and questionOfRecord turns that into either
 * a Question or a RecordTrouble. bankValues goes the other way, laying a Question out as one value
 * per field of a bank's layout for writing. Option text travels inside 内容 through content.h's
 * build and split functions.
 */
#include "interchange/bank_record.h"

#include "interchange/content.h"
#include "store/tables.h"

namespace interchange {

namespace field = store::tables::field;
namespace tables = store::tables;

BankRecord readBankRecord(store::RecordStore& store) {
    // The braced values fill BankRecord in declaration order, so this list must follow the
    // struct's order: serial, text, answer, correct, picture, type, known, category.
    return {store.readNumber(field::kSerial), store.readText(field::kText),
            store.readText(field::kAnswer),   store.readText(field::kCorrectAnswer),
            store.readBytes(field::kPicture), store.readNumber(field::kQuestionType),
            store.readNumber(field::kKnown),  store.readNumber(field::kCategory)};
}

std::vector<store::Value> bankValues(const std::vector<store::FieldDef>& fields,
                                     const Question& question, double serial, int category,
                                     store::Bytes picture) {
    const bool trueFalse = question.kind == Kind::TrueFalse;
    std::vector<store::Value> values;
    values.reserve(fields.size());
    // Produces one value per field definition, in the layout's order, so the result lines up with
    // fields index by index.
    for (const store::FieldDef& def : fields) {
        if (def.name == field::kSerial)
            values.emplace_back(serial);
        else if (def.name == field::kText)
            values.emplace_back(buildContent(question.kind, question.stem, question.options));
        else if (def.name == field::kAnswer)
            values.emplace_back(question.workingAnswer);
        else if (def.name == field::kCorrectAnswer)
            values.emplace_back(answerLetter(question.answer));
        else if (def.name == field::kPicture)
            values.emplace_back(std::move(picture));
        else if (def.name == field::kQuestionType)
            values.emplace_back(trueFalse ? tables::kTrueFalse : tables::kChoice);
        else if (def.name == field::kKnown)
            values.emplace_back(question.known);
        else if (def.name == field::kCategory)
            values.emplace_back(category);
        else
            values.push_back(store::Value::emptyOf(def.kind));
    }
    return values;
}

RecordQuestion questionOfRecord(const BankRecord& record) {
    Question question;
    // The type is a double, compared through numbersEqual rather than ==.
    if (store::numbersEqual(record.type, tables::kTrueFalse)) {
        question.kind = Kind::TrueFalse;
        question.stem = statementOf(record.text);
        const std::optional<int> letter = letterIndex(record.correct);
        // Only the two statement indexes are accepted, so a true/false record whose 正确答案 is "C" is
        // BadAnswer.
        if (!letter || (*letter != kStatementRight && *letter != kStatementWrong))
            return {std::nullopt, RecordTrouble::BadAnswer};
        question.answer = *letter;
    } else if (store::numbersEqual(record.type, tables::kChoice)) {
        question.kind = Kind::Choice;
        std::optional<ChoiceParts> parts = splitChoiceContent(record.text);
        // Too few options also ends here, since splitChoiceContent refuses them.
        if (!parts)
            return {std::nullopt, RecordTrouble::BadLayout};
        if (parts->options.size() > static_cast<std::size_t>(kMostOptions))
            return {std::nullopt, RecordTrouble::TooManyOptions};
        const std::optional<int> letter = letterIndex(record.correct);
        if (!letter || *letter >= static_cast<int>(parts->options.size()))
            return {std::nullopt, RecordTrouble::BadAnswer};
        question.stem = std::move(parts->stem);
        question.options = std::move(parts->options);
        question.answer = *letter;
    } else {
        return {std::nullopt, RecordTrouble::BadType};
    }
    question.category = {CategoryRef::By::Number, store::toInt16(record.category), {}};
    if (!record.picture.empty()) {
        question.picture.from = PictureRef::From::Embedded;
        // The picture is named after the serial as a whole number: serial 42 gives "42".
        question.picture.name = std::to_string(static_cast<long long>(record.serial));
        question.picture.bytes = QByteArray(reinterpret_cast<const char*>(record.picture.data()),
                                            static_cast<qsizetype>(record.picture.size()));
    }
    question.workingAnswer = record.answer;
    question.known = record.known;
    return {std::move(question), std::nullopt};
}

}  // namespace interchange
