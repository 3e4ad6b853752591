/*
 * Reads question CSV files. CsvRecords splits the text into records of fields, following quoted
 * fields across line breaks. CsvReader takes the first non-blank record as the header and each
 * later non-blank one as a question. The header maps each column to a Role, and rows are read by
 * looking cells up by role through m_columns, whose entries line up with field positions. Each row
 * collects all its problems before being dropped, and only a row with none is queued. csvField is
 * the writing side, quoting a single value.
 */
#include "interchange/csv.h"

#include <QString>
#include <algorithm>
#include <array>
#include <optional>

#include "interchange/content.h"
#include "interchange/text_file.h"
#include "interchange/text_reader.h"
#include "interchange/texts.h"
#include "store/tables.h"

namespace interchange {

namespace field = store::tables::field;

// Each call yields one record, which takes several lines when a quoted field contains line breaks;
// each such break becomes '\n'. The line a,"b,""c""" gives the fields a and b,"c". A trailing
// comma adds an empty last field, so "a," gives two fields.
CsvRecords::Result CsvRecords::next(std::vector<CsvField>& fields, Position& problemAt,
                                    std::string& problem) {
    fields.clear();
    std::string line;
    if (!m_lines.nextLine(line))
        return Result::End;
    std::size_t i = 0;
    while (true) {
        CsvField current;
        current.at = {m_lines.lineNumber(), detail::columnAt(line, i)};
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (true) {
                const std::size_t quote = line.find('"', i);
                if (quote == std::string::npos) {
                    // The field goes on on the next line.
                    current.text.append(line, i);
                    if (!m_lines.nextLine(line)) {
                        problemAt = current.at;
                        problem = text::kUnclosedQuote;
                        // On a malformed record the rest of the current line is abandoned; the
                        // next call resumes on the following line.
                        return Result::Malformed;
                    }
                    current.text += '\n';
                    i = 0;
                    continue;
                }
                current.text.append(line, i, quote - i);
                // A doubled quote inside quotes stands for one quote and does not end the field.
                if (quote + 1 < line.size() && line[quote + 1] == '"') {
                    current.text += '"';
                    i = quote + 2;
                    continue;
                }
                i = quote + 1;
                break;
            }
            // After the closing quote, only a comma or the end of the line may follow.
            if (i < line.size() && line[i] != ',') {
                problemAt = {m_lines.lineNumber(), detail::columnAt(line, i)};
                problem = text::kTextAfterQuote;
                return Result::Malformed;
            }
        } else {
            // An unquoted field runs to the next comma, and any quote inside it is kept as text.
            const std::size_t comma = line.find(',', i);
            const std::size_t end = comma == std::string::npos ? line.size() : comma;
            current.text.assign(line, i, end - i);
            i = end;
        }
        fields.push_back(std::move(current));
        // The record ends when a field reaches the end of the line, so an empty line gives one
        // empty field.
        if (i >= line.size())
            return Result::Record;
        ++i;  // the comma
    }
}

std::string csvField(std::string_view text) {
    // Values with commas, quotes, line breaks, or a leading or trailing space are quoted, with
    // embedded quotes doubled: say "hi" is written as "say ""hi""".
    const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted)
        return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

namespace {

// What a header names.
enum class Role {
    Serial,
    Content,
    Stem,
    Option,
    CorrectAnswer,
    Answer,
    Picture,
    Type,
    Known,
    CategoryNumber,
    CategoryName,
};

struct Heading {
    std::string_view name;
    Role role;
};

// Every column name the reader knows besides 选项A..选项Z.
constexpr std::string_view kOptionHeading = "选项";
// 题目 and 题干 both map to Stem, and 分类 and 类别 both map to CategoryName. A header holding both names
// of a pair is therefore reported as a repeated column.
constexpr std::array<Heading, 12> kHeadings = {{
    {field::kSerial, Role::Serial},
    {field::kText, Role::Content},
    {"题目", Role::Stem},
    {"题干", Role::Stem},
    {field::kCorrectAnswer, Role::CorrectAnswer},
    {field::kAnswer, Role::Answer},
    {field::kPicture, Role::Picture},
    {field::kQuestionType, Role::Type},
    {field::kKnown, Role::Known},
    {field::kCategory, Role::CategoryNumber},
    {"分类", Role::CategoryName},
    {"类别", Role::CategoryName},
}};

struct Column {
    Role role;
    // Left at 0 for roles other than Option, so equality compares the role alone for them.
    int option = 0;  // Role::Option: 0 for A

    bool operator==(const Column&) const = default;
};

std::optional<Column> columnNamed(const std::string& name) {
    for (const Heading& heading : kHeadings)
        if (name == heading.name)
            return Column{heading.role};
    // The letter after 选项 goes through letterIndex, so 选项a and the full-width 选项Ａ also name option
    // A.
    if (name.starts_with(kOptionHeading)) {
        const std::optional<int> letter = letterIndex(name.substr(kOptionHeading.size()));
        if (letter)
            return Column{Role::Option, *letter};
    }
    return std::nullopt;
}

// Category numbers are 16-bit wherever the programs use them.
constexpr double kLargestCategory = 32767;

// The type cell: 0 or 1, or the kind's name.
std::optional<Kind> kindNamed(const std::string& cell) {
    bool isNumber = false;
    const double number = QString::fromStdString(cell).toDouble(&isNumber);
    // Numeric cells are compared as numbers, so "1.0" reads the same as "1".
    if (isNumber && number == store::tables::kTrueFalse)
        return Kind::TrueFalse;
    if (isNumber && number == store::tables::kChoice)
        return Kind::Choice;
    for (std::string_view name : {"判断", "判断题"})
        if (cell == name)
            return Kind::TrueFalse;
    for (std::string_view name : {"选择", "选择题", "单选", "单选题"})
        if (cell == name)
            return Kind::Choice;
    return std::nullopt;
}

class CsvReader final : public detail::TextReader {
public:
    explicit CsvReader(const QString& path) : TextReader(path), m_records(*this) {}

private:
    bool readMore() override;
    void readHeader(const std::vector<CsvField>& fields);
    void readQuestion(const std::vector<CsvField>& fields, Position at);
    // The cell of the column with `role` (and option letter); null when the
    // file has no such column.
    const CsvField* cell(const std::vector<CsvField>& fields, Role role, int option = 0) const;
    std::string cellText(const std::vector<CsvField>& fields, Role role, int option = 0) const;
    bool has(Role role) const;

    CsvRecords m_records;
    bool m_haveHeader = false;
    // Holds one entry per header cell, in field order, with nullopt for blank or unknown headings.
    // Field i of a row is therefore looked up at m_columns[i].
    std::vector<std::optional<Column>> m_columns;
    // A header with 选项A and 选项C gives 3, so each row checks A, B and C.
    int m_optionColumns = 0;  // one past the highest option letter
};

bool CsvReader::readMore() {
    std::vector<CsvField> fields;
    Position problemAt;
    std::string message;
    // Loops only past blank records, so each call handles at most one header or question row.
    while (true) {
        const CsvRecords::Result result = m_records.next(fields, problemAt, message);
        if (result == CsvRecords::Result::End) {
            // An empty file, or one holding only blank or malformed records, is reported as having
            // no header.
            if (!m_haveHeader)
                problem({}, std::string(text::kNoHeader));
            return false;
        }
        if (result == CsvRecords::Result::Malformed) {
            problem(problemAt, message);
            return true;
        }
        // A record whose cells are all blanks, such as ",,,", is skipped before it can be taken as
        // the header.
        const bool blank = std::all_of(fields.begin(), fields.end(), [](const CsvField& f) {
            return detail::trimmed(f.text).empty();
        });
        if (blank)
            continue;
        if (!m_haveHeader) {
            readHeader(fields);
            m_haveHeader = true;
        } else {
            readQuestion(fields, fields.front().at);
        }
        return true;
    }
}

void CsvReader::readHeader(const std::vector<CsvField>& fields) {
    bool anyProblem = false;
    for (const CsvField& heading : fields) {
        const std::string name = detail::trimmed(heading.text);
        std::optional<Column> column = columnNamed(name);
        // An unknown column is only a note, and its nullopt entry still holds its place in
        // m_columns.
        if (!column && !name.empty())
            note(heading.at, text::fill(text::kUnknownColumn, {name}));
        if (column && std::find(m_columns.begin(), m_columns.end(), column) != m_columns.end()) {
            problem(heading.at, text::fill(text::kRepeatedColumn, {name}));
            anyProblem = true;
        }
        if (column && column->role == Role::Option)
            m_optionColumns = std::max(m_optionColumns, column->option + 1);
        m_columns.push_back(column);
    }
    const Position at = fields.front().at;
    if (has(Role::Content) && has(Role::Stem)) {
        problem(at, std::string(text::kTwoStemColumns));
        anyProblem = true;
    }
    if (!has(Role::Content) && !has(Role::Stem)) {
        problem(at, std::string(text::kNoStemColumn));
        anyProblem = true;
    }
    if (!has(Role::CorrectAnswer) && !has(Role::Answer)) {
        problem(at, std::string(text::kNoAnswerColumn));
        anyProblem = true;
    }
    // readQuestion relies on any header that gets past this point having exactly one stem or
    // content role and at least one answer role. That lets it use those cells without null checks.
    if (anyProblem) {
        // Without a header to go by, the records cannot be read as questions.
        std::vector<CsvField> rest;
        Position ignoredAt;
        std::string ignored;
        // The remaining records are drained, so the next readMore meets the end. Since
        // m_haveHeader is set by then, no missing-header problem follows.
        while (m_records.next(rest, ignoredAt, ignored) != CsvRecords::Result::End) {
        }
    }
}

bool CsvReader::has(Role role) const {
    return std::any_of(m_columns.begin(), m_columns.end(),
                       [role](const std::optional<Column>& c) { return c && c->role == role; });
}

const CsvField* CsvReader::cell(const std::vector<CsvField>& fields, Role role, int option) const {
    // Looks only as far as both the columns and the row reach; the first matching column wins.
    for (std::size_t i = 0; i < m_columns.size() && i < fields.size(); ++i)
        if (m_columns[i] && m_columns[i]->role == role && m_columns[i]->option == option)
            return &fields[i];
    return nullptr;
}

std::string CsvReader::cellText(const std::vector<CsvField>& fields, Role role, int option) const {
    const CsvField* found = cell(fields, role, option);
    return found ? found->text : std::string();
}

void CsvReader::readQuestion(const std::vector<CsvField>& fields, Position at) {
    // A short row is refused outright because its cells would not line up: a row of 2 fields under
    // 3 columns reports 2 and 3.
    if (fields.size() < m_columns.size()) {
        problem(at, text::fill(text::kTooFewFields,
                               {std::to_string(fields.size()), std::to_string(m_columns.size())}));
        return;
    }
    // Extra fields are accepted when blank, so trailing commas such as "a,b,c,," under three
    // columns pass.
    for (std::size_t i = m_columns.size(); i < fields.size(); ++i) {
        if (!detail::trimmed(fields[i].text).empty()) {
            problem(fields[i].at,
                    text::fill(text::kTooManyFields,
                               {std::to_string(fields.size()), std::to_string(m_columns.size())}));
            return;
        }
    }
    Question question;
    question.at = at;
    bool good = true;
    // fail reports the problem and marks the row bad, while later checks go on to report their own
    // problems for the same row.
    const auto fail = [this, &good](Position where, std::string message) {
        problem(where, std::move(message));
        good = false;
    };

    // The options, from 内容 or from the option columns.
    const CsvField* content = cell(fields, Role::Content);
    std::vector<std::string> options;
    std::optional<ChoiceParts> parts;
    if (content) {
        parts = splitChoiceContent(content->text);
    } else {
        const CsvField* stem = cell(fields, Role::Stem);
        question.stem = detail::trimmed(stem->text);
        std::optional<int> gap;
        // Options must fill letters from A without gaps. With 选项A and 选项C filled but 选项B empty,
        // the C cell reports B as the empty option.
        for (int letter = 0; letter < m_optionColumns; ++letter) {
            const std::string option = detail::trimmed(cellText(fields, Role::Option, letter));
            if (option.empty()) {
                if (!gap)
                    gap = letter;
                continue;
            }
            if (gap) {
                fail(cell(fields, Role::Option, letter)->at,
                     text::fill(text::kEmptyOption, {answerLetter(*gap)}));
                break;
            }
            options.push_back(option);
        }
    }

    // The kind: as the type column says, else what the options make it.
    const CsvField* type = cell(fields, Role::Type);
    const std::string typeText = type ? detail::trimmed(type->text) : std::string();
    // A non-blank type cell decides the kind. Otherwise, with 内容, a successful split means choice
    // and a failed one true/false. With option columns instead, no options or a true/false pair
    // means true/false.
    if (!typeText.empty()) {
        const std::optional<Kind> kind = kindNamed(typeText);
        if (!kind) {
            fail(type->at, text::fill(text::kUnknownType, {typeText}));
            return;
        }
        question.kind = *kind;
    } else if (content) {
        question.kind = parts ? Kind::Choice : Kind::TrueFalse;
    } else {
        question.kind =
            options.empty() || isTrueFalsePair(options) ? Kind::TrueFalse : Kind::Choice;
    }

    if (content) {
        if (question.kind == Kind::TrueFalse) {
            // A true/false question keeps only the statement; any options are not carried.
            question.stem = statementOf(content->text);
        } else if (!parts) {
            fail(content->at, std::string(text::kOptionsLayout));
        } else {
            question.stem = parts->stem;
            options = parts->options;
        }
    } else if (question.kind == Kind::TrueFalse && !options.empty() && !isTrueFalsePair(options)) {
        fail(at, std::string(text::kTrueFalseWithOptions));
    }
    if (detail::trimmed(question.stem).empty())
        fail(content ? content->at : cell(fields, Role::Stem)->at, std::string(text::kEmptyStem));
    // Structural problems stop the row here, before the option counts are judged.
    if (!good)
        return;
    if (question.kind == Kind::Choice) {
        // More options than supported is queued as unsupported rather than reported as a problem.
        if (options.size() > static_cast<std::size_t>(kMostOptions)) {
            queue(Unsupported{std::string(text::kKindManyOptions), excerptOf(question.stem), at});
            return;
        }
        if (options.size() < static_cast<std::size_t>(kFewestOptions)) {
            fail(content ? content->at : at, std::string(text::kTooFewOptions));
            return;
        }
        question.options = std::move(options);
    }

    // The right answer: 正确答案, or 答案 when there is no 正确答案 column.
    const Role answerRole = has(Role::CorrectAnswer) ? Role::CorrectAnswer : Role::Answer;
    const CsvField* answer = cell(fields, answerRole);
    const std::string answerText = detail::trimmed(answer->text);
    if (answerText.empty()) {
        fail(answer->at, std::string(text::kNoAnswer));
    } else if (question.kind == Kind::TrueFalse) {
        // True/false answers accept the spelled forms of statementAnswer; choice answers must be a
        // letter naming one of the options.
        const std::optional<int> statement = statementAnswer(answerText);
        if (!statement)
            fail(answer->at, text::fill(text::kTrueFalseAnswer, {answerText}));
        else
            question.answer = *statement;
    } else {
        const std::optional<int> letter = letterIndex(answerText);
        if (!letter || *letter >= static_cast<int>(question.options.size()))
            fail(answer->at, text::fill(text::kAnswerNotAnOption, {answerText}));
        else
            question.answer = *letter;
    }

    // The working fields travel only beside a 正确答案 column.
    if (answerRole == Role::CorrectAnswer)
        question.workingAnswer = cellText(fields, Role::Answer);
    if (const CsvField* known = cell(fields, Role::Known);
        known && !detail::trimmed(known->text).empty()) {
        bool isNumber = false;
        question.known = QString::fromStdString(detail::trimmed(known->text)).toDouble(&isNumber);
        if (!isNumber)
            fail(known->at, text::fill(text::kBadKnown, {known->text}));
    }

    // The category: by name when the row names one, else by number.
    const std::string name = detail::trimmed(cellText(fields, Role::CategoryName));
    const CsvField* number = cell(fields, Role::CategoryNumber);
    const std::string numberText = number ? detail::trimmed(number->text) : std::string();
    // A category name wins over a number in the same row.
    if (!name.empty()) {
        question.category = {CategoryRef::By::Name, 0, name};
    } else if (!numberText.empty()) {
        bool isNumber = false;
        const double value = QString::fromStdString(numberText).toDouble(&isNumber);
        // The number must be whole and within 0 to kLargestCategory: "12" is taken, while "3.5"
        // and "40000" fail.
        if (!isNumber || value < 0 || value > kLargestCategory || value != static_cast<int>(value))
            fail(number->at, text::fill(text::kBadCategoryNumber, {numberText}));
        else
            question.category = {CategoryRef::By::Number, static_cast<int>(value), {}};
    }

    if (const CsvField* picture = cell(fields, Role::Picture);
        picture && !detail::trimmed(picture->text).empty())
        question.picture = {
            PictureRef::From::File, detail::trimmed(picture->text), {}, picture->at};

    // good is checked again because the answer, known and category checks can fail after the
    // earlier return.
    if (good)
        queue(std::move(question));
}

}  // namespace

std::unique_ptr<QuestionReader> openCsvReader(const QString& path) {
    return std::make_unique<CsvReader>(path);
}

}  // namespace interchange
