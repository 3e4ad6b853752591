// The bank the editor's tests work on: ten questions, every one told apart
// by its 内容, some with pictures large enough to spill onto overflow pages;
// made with testsupport::makeBank in a testsupport::TempDir.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/record_store.h"
#include "store/tables.h"
#include "testsupport/tables.h"

namespace bankedit::test {

namespace field = store::tables::field;

inline const std::string kBank = std::string(store::tables::kCarBank);
inline const std::vector<std::string> kCategoryNames = {"道路交通安全法律", "交通信号",
                                                        "安全行车常识"};

// Every third question carries a picture of 6,000 bytes of its own.
inline store::Bytes pictureOf(int question) {
    if (question % 3 != 0)
        return {};
    store::Bytes bytes(6000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(question * 31 + i * 7);
    return bytes;
}

// 编号 1..count, 内容 "q<n>", 答案 "", 正确答案 cycling A..D, 题型 alternating,
// 程度 0, 类号 cycling 1..3.
inline std::vector<testsupport::Question> bankQuestions(int count = 10) {
    std::vector<testsupport::Question> questions(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        testsupport::Question& q = questions[static_cast<std::size_t>(i - 1)];
        q.type = i % 2;
        q.text = "q" + std::to_string(i);
        q.answer = "";
        q.correct = std::string(1, static_cast<char>('A' + (i - 1) % 4));
        q.category = (i - 1) % 3 + 1;
        q.picture = pictureOf(i);
    }
    return questions;
}

// Every field of every record of the current table, in stored order.
inline std::vector<std::vector<store::Value>> snapshot(store::RecordStore& store) {
    std::vector<std::string> names;
    for (const auto& f : store.fields())
        names.push_back(f.name);
    return store.readRows(names);
}

inline std::vector<std::string> texts(store::RecordStore& store) {
    std::vector<std::string> result;
    for (const auto& row : store.readRows({std::string(field::kText)}))
        result.push_back(row.front().text());
    return result;
}

inline std::vector<double> serials(store::RecordStore& store) {
    std::vector<double> result;
    for (const auto& row : store.readRows({std::string(field::kSerial)}))
        result.push_back(row.front().number());
    return result;
}

inline std::vector<double> oneToN(std::size_t n) {
    std::vector<double> result;
    for (std::size_t i = 1; i <= n; ++i)
        result.push_back(static_cast<double>(i));
    return result;
}

// Writes `values` into 编号 of records 1, 2, ... as a user typing them would.
inline void setSerials(store::RecordStore& store, const std::vector<double>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_TRUE(store.goTo(static_cast<std::int64_t>(i + 1)));
        ASSERT_TRUE(store.writeFields({{std::string(field::kSerial), values[i]}}));
    }
}

}  // namespace bankedit::test
