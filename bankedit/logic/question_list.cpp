#include "bankedit/logic/question_list.h"

#include <algorithm>

#include "store/tables.h"

namespace bankedit {

namespace {

namespace field = store::tables::field;
using store::Compare;
using store::Condition;

// A page or two for the rows on screen, and a few around for scrolling back.
constexpr std::size_t kPagesKept = 4;

std::string name(std::string_view text) {
    return std::string(text);
}

}  // namespace

QuestionList::QuestionList(store::RecordStore& store, std::int64_t pageSize)
    : m_store(store), m_pageSize(std::max<std::int64_t>(pageSize, 1)) {}

void QuestionList::clear() {
    m_bank.clear();
    m_size = 0;
    m_numbers.clear();
    m_pages.clear();
}

void QuestionList::open(std::string_view bank, int categoryIndex) {
    clear();
    // The bank stays open from one choice to the next: the store follows
    // what other programs change in it, and opening a large bank costs more
    // than the rows on screen.
    if (!m_store.selectTable(bank)) {
        m_store.closeAllTables();
        if (!m_store.openTable(bank))
            return;
    }
    m_bank = std::string(bank);
    m_categoryIndex = categoryIndex;
    if (categoryIndex == 0) {
        m_size = m_store.recordCount();
        return;
    }
    // Only the 类号 of each question is read, to know which record each row
    // is; a number equal within the tolerance, as the category condition
    // of the page reads sees it.
    const auto categories = m_store.readRows({name(field::kCategory)});
    for (std::size_t i = 0; i < categories.size(); ++i) {
        if (store::numbersEqual(categories[i].front().number(), categoryIndex))
            m_numbers.push_back(static_cast<std::int64_t>(i) + 1);
    }
    m_size = static_cast<std::int64_t>(m_numbers.size());
}

std::int64_t QuestionList::recordNumberOf(std::int64_t index) const {
    return m_numbers.empty() ? index + 1 : m_numbers[static_cast<std::size_t>(index)];
}

const QuestionRow& QuestionList::row(std::int64_t index) {
    if (index < 0 || index >= m_size)
        return m_missing;
    const Page& rows = page(index / m_pageSize);
    const auto within = static_cast<std::size_t>(index % m_pageSize);
    return within < rows.size() ? rows[within] : m_missing;
}

const QuestionList::Page& QuestionList::page(std::int64_t pageIndex) {
    if (const auto it = m_pages.find(pageIndex); it != m_pages.end())
        return it->second;
    if (m_pages.size() >= kPagesKept) {
        // The page farthest from this one goes first.
        const auto farthest = std::abs(m_pages.begin()->first - pageIndex) >=
                                      std::abs(m_pages.rbegin()->first - pageIndex)
                                  ? m_pages.begin()
                                  : std::prev(m_pages.end());
        m_pages.erase(farthest);
    }
    Page& rows = m_pages[pageIndex];
    if (!m_store.selectTable(m_bank) && !m_store.openTable(m_bank))
        return rows;
    const std::int64_t first = pageIndex * m_pageSize;
    const std::int64_t last = std::min(first + m_pageSize, m_size) - 1;
    Condition range = Condition::recordNumber(Compare::GreaterOrEqual, recordNumberOf(first)) &&
                      Condition::recordNumber(Compare::LessOrEqual, recordNumberOf(last));
    if (m_categoryIndex != 0)
        range = range && Condition::fieldEquals(name(field::kCategory), m_categoryIndex);
    const auto read = m_store.readRows(questionRowFields(), range);
    rows.reserve(read.size());
    for (const auto& values : read)
        rows.push_back(questionRowOf(values));
    return rows;
}

}  // namespace bankedit
