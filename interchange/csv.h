// CSV as spreadsheet programs write it: records of fields separated by
// commas, a field in double quotes when it holds a comma, a quote (doubled)
// or a line break, so that one record may span lines.
//
// A question file has a header row naming its columns; every other record is
// one question. The columns are the bank's fields (编号, 内容, 答案, 正确答案,
// 图片, 题型, 程度, 类号), what the export writes, or the layout spreadsheets
// of questions commonly use instead: 题目 with 选项A, 选项B, ... for 内容,
// 答案 for the right answer when there is no 正确答案 column, and the
// category by its name in 分类 or 类别. Pictures are file names relative to
// the CSV file's folder.
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/question.h"
#include "interchange/reader.h"

namespace interchange {

class LineSource;

struct CsvField {
    std::string text;
    Position at;
};

// The records of CSV text, read from `lines` as far as each record needs.
// Fields keep every character between the commas; a line break inside a
// quoted field is "\n".
class CsvRecords {
public:
    explicit CsvRecords(LineSource& lines) : m_lines(lines) {}

    enum class Result {
        Record,     // `fields` holds the next record
        Malformed,  // the record is broken; `problem` says where and why
        End,
    };
    Result next(std::vector<CsvField>& fields, Position& problemAt, std::string& problem);

private:
    LineSource& m_lines;
};

// `text` as one CSV field: quoted when it holds a comma, a quote, a line
// break or blanks at either end.
std::string csvField(std::string_view text);

std::unique_ptr<QuestionReader> openCsvReader(const QString& path);

}  // namespace interchange
