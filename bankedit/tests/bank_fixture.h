// The bank editor's window tests: a program directory of the test's own
// (testsupport::ProgramDir) with fl of a few categories and banks of a
// handful of questions, the editor's run state, and the bank as another
// program would find it on disk.
#pragma once

#include <QColor>
#include <QFile>
#include <QSize>
#include <QStringList>
#include <cstdio>
#include <string>
#include <vector>

#include "bankedit/logic/editor_state.h"
#include "testsupport/faults.h"
#include "testsupport/tables.h"
#include "testsupport/windows.h"

namespace bankedit::test {

namespace tables = store::tables;
namespace field = store::tables::field;
using testsupport::closeTopLevelWindows;
using testsupport::control;
using testsupport::FailingCommits;
using testsupport::ModalWatcher;
using testsupport::Question;

// One record as a fresh store reads it back from disk.
struct StoredQuestion {
    double serial = 0;
    std::string text;
    std::string answer;
    std::string correct;
    store::Bytes picture;
    double type = 0;
    double known = 0;
    double category = 0;
};

inline const std::vector<std::string> kCategories = {"道路交通安全法律", "交通信号", "安全行车",
                                                     "机动车构造"};

// Ten questions q01..q10 with categories 1, 2, 3, 1, 2, 3, ... (none in
// category 4), true/false and choice alternating, 答案 "X" and 程度 1 so that
// a test sees whether the editor left them alone.
inline std::vector<Question> tenQuestions(const std::string& prefix = "q") {
    std::vector<Question> questions;
    for (int i = 1; i <= 10; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%s%02d", prefix.c_str(), i);
        Question q;
        q.type = i % 2 ? tables::kTrueFalse : tables::kChoice;
        q.text = text;
        q.answer = "X";
        q.correct = i % 2 ? "B" : "C";
        q.category = (i - 1) % 3 + 1;
        q.known = 1;
        questions.push_back(q);
    }
    return questions;
}

// A small picture as the bytes of a PNG file, coloured so that two differ.
inline store::Bytes pngBytes(QColor colour) {
    const QByteArray png = testsupport::pngOf(QSize(24, 16), colour);
    return store::Bytes(png.begin(), png.end());
}

class BankFixture : public testsupport::ProgramDir {
public:
    bool makeCategories(const std::vector<std::string>& names = kCategories) {
        return testsupport::makeNumberedCategories(store(), names);
    }

    // fl and the car bank with tenQuestions(); the editor state on the car bank.
    bool makeStandard() {
        state.bankName = std::string(tables::kCarBank);
        return makeCategories() && testsupport::makeBank(store(), tables::kCarBank, tenQuestions());
    }

    // Table `name` as another program would find it on disk now.
    std::vector<StoredQuestion> onDisk(std::string_view name) const {
        store::RecordStore fresh(dir().toStdString());
        std::vector<StoredQuestion> records;
        if (!fresh.openTable(name))
            return records;
        for (fresh.goFirst(); !fresh.atEnd(); fresh.skip())
            records.push_back(
                {fresh.readNumber(field::kSerial), fresh.readText(field::kText),
                 fresh.readText(field::kAnswer), fresh.readText(field::kCorrectAnswer),
                 fresh.readBytes(field::kPicture), fresh.readNumber(field::kQuestionType),
                 fresh.readNumber(field::kKnown), fresh.readNumber(field::kCategory)});
        return records;
    }

    // 内容 of every record of `name` in stored order.
    QStringList textsOnDisk(std::string_view name) const {
        QStringList texts;
        for (const StoredQuestion& q : onDisk(name))
            texts << QString::fromStdString(q.text);
        return texts;
    }

    // True when 编号 runs 1..n in stored order.
    bool numberedInOrder(std::string_view name) const {
        int expected = 0;
        for (const StoredQuestion& q : onDisk(name))
            if (q.serial != ++expected)
                return false;
        return true;
    }

    EditorState state;
};

}  // namespace bankedit::test
