// The category window's grid rows read as the grid shows them: choosing a
// category reads only the 类号 of the bank's questions, and the rows' fields
// are read a page at a time when a row is asked for, so that a large bank's
// grid costs the rows on screen, not the whole bank.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bankedit/logic/record_editing.h"
#include "store/record_store.h"

namespace bankedit {

class QuestionList {
public:
    static constexpr std::int64_t kDefaultPageSize = 256;

    // The store must outlive the list.
    explicit QuestionList(store::RecordStore& store, std::int64_t pageSize = kDefaultPageSize);

    // The questions of `bank` that listQuestions() gives for `categoryIndex`,
    // in the same order. Leaves the bank open and current: an open bank is
    // taken as it is, else all tables are closed and the bank opened; an
    // empty list when it cannot be opened. Forgets the rows read before.
    void open(std::string_view bank, int categoryIndex);
    // Forgets the bank: an empty list.
    void clear();

    std::int64_t size() const { return m_size; }

    // Row `index` (0-based, below size()); the page that holds it is read
    // when it is not at hand. A row that the bank no longer has (another
    // program removed it since open()) is empty.
    const QuestionRow& row(std::int64_t index);

private:
    using Page = std::vector<QuestionRow>;
    const Page& page(std::int64_t pageIndex);
    std::int64_t recordNumberOf(std::int64_t index) const;

    store::RecordStore& m_store;
    std::int64_t m_pageSize;
    std::string m_bank;
    int m_categoryIndex = 0;
    std::int64_t m_size = 0;
    // The record numbers of a category's questions; empty for the whole
    // bank, whose row i is record i + 1.
    std::vector<std::int64_t> m_numbers;
    // The last pages read, by page index: a grid's screen spans two at most.
    std::map<std::int64_t, Page> m_pages;
    QuestionRow m_missing;
};

}  // namespace bankedit
