// Tiny tables for the client logic tests, built in a fresh directory per test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/record_store.h"
#include "store/tables.h"
#include "store/test_support.h"

namespace client::testing {

using store::testing::TempDir;

struct Question {
    int type = store::tables::kChoice;
    std::string text;
    std::string answer;
    std::string correct = "A";
    int category = 1;
};

// Creates table `name` with the bank layout; 编号 is the position, 程度 0.
inline void makeQuestions(store::RecordStore& store, const std::string& name,
                          const std::vector<Question>& questions) {
    ASSERT_TRUE(store.createTable(name, store::tables::bankLayout()));
    ASSERT_TRUE(store.openTable(name));
    int serial = 0;
    for (const Question& q : questions)
        ASSERT_TRUE(store.appendRecord(
            {++serial, q.text, q.answer, q.correct, store::Bytes{}, q.type, 0, q.category}));
    store.closeAllTables();
}

// A column of the current table, read as text or as a truncated number.
inline std::vector<std::string> textColumn(store::RecordStore& store, std::string_view field) {
    std::vector<std::string> values;
    for (store.goFirst(); !store.atEnd(); store.skip())
        values.push_back(store.readText(field));
    return values;
}
inline std::vector<int> numberColumn(store::RecordStore& store, std::string_view field) {
    std::vector<int> values;
    for (store.goFirst(); !store.atEnd(); store.skip())
        values.push_back(store.readInt16(field));
    return values;
}

}  // namespace client::testing
