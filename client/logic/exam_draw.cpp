#include "client/logic/exam_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "client/logic/modes.h"
#include "client/logic/option_order.h"
#include "client/logic/run_state.h"
#include "client/logic/session_clock.h"
#include "client/logic/texts.h"
#include "client/logic/working_tables.h"
#include "contract/expects.h"
#include "platform/random.h"
#include "store/tables.h"

namespace client {

namespace tables = store::tables;
namespace field = store::tables::field;
using store::Condition;

namespace {

inline constexpr int kDrawnMark = 8888;

std::string name(std::string_view view) {
    return std::string(view);
}

// The record numbers 1..n in the order of a draw without replacement: step i
// takes the k-th smallest number not yet taken, k = random.between(1, left).
// A Fenwick tree over "still there" finds the k-th in O(log n), so the whole
// draw is O(n log n) instead of the O(n²) of erasing from a list.
std::vector<std::int64_t> drawWithoutReplacement(std::int64_t n, platform::Random& random) {
    const auto size = static_cast<std::size_t>(n);
    std::vector<std::int64_t> tree(size + 1, 0);
    for (std::size_t i = 1; i <= size; ++i) {
        tree[i] += 1;
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= size)
            tree[parent] += tree[i];
    }
    std::size_t topBit = 1;
    while (topBit * 2 <= size)
        topBit *= 2;

    std::vector<std::int64_t> order;
    order.reserve(size);
    for (std::int64_t left = n; left > 0; --left) {
        // Record counts of a table fit an int; the draw itself is int-ranged.
        std::int64_t k = random.between(1, static_cast<int>(left));
        k = std::clamp<std::int64_t>(k, 1, left);
        std::size_t position = 0;
        for (std::size_t bit = topBit; bit > 0; bit /= 2) {
            const std::size_t next = position + bit;
            if (next <= size && tree[next] < k) {
                position = next;
                k -= tree[next];
            }
        }
        const std::size_t taken = position + 1;
        order.push_back(static_cast<std::int64_t>(taken));
        for (std::size_t i = taken; i <= size; i += i & (~i + 1))
            tree[i] -= 1;
    }
    return order;
}

// Examined categories of the class and how many questions each contributes.
// Every scheme pass restarts at the first shuffled record, so a category
// listed twice gives the larger count, never the sum.
std::map<std::int16_t, std::int64_t> examinedCounts(store::RecordStore& store,
                                                    const std::string& candidateClass) {
    std::map<std::int16_t, std::int64_t> counts;
    const Condition examined = Condition::fieldEquals(name(field::kSchemeClass), candidateClass) &&
                               Condition::fieldNotEquals(name(field::kSchemeCount), 0);
    for (store.goFirst(); store.findNext(examined); store.skip()) {
        const auto count =
            static_cast<std::int64_t>(std::trunc(store.readNumber(field::kSchemeCount)));
        const std::int16_t category = store.readInt16(field::kSchemeCategory);
        auto [it, inserted] = counts.try_emplace(category, 0);
        it->second = std::max(it->second, count);
    }
    return counts;
}

}  // namespace

std::optional<std::string_view> drawMessage(DrawResult result) {
    switch (result) {
        case DrawResult::Ok:
            return std::nullopt;
        case DrawResult::WorkingCopyFailed:
        case DrawResult::TargetedFailed:
            return text::kOpenDatabaseFailed;
        case DrawResult::ShuffledFailed:
            return text::kOpenShuffledFailed;
        case DrawResult::SchemeFailed:
            return text::kOpenExamSchemeFailed;
        case DrawResult::PaperFailed:
            return text::kOpenPaperFailed;
    }
    return text::kOpenDatabaseFailed;
}

DrawResult prepareWorkingCopy(store::RecordStore& store, const RunState& state) {
    store.closeAllTables();
    if (!store.openTable(state.bankFile))
        return DrawResult::WorkingCopyFailed;
    const bool copied = store.copyRecords(tables::kWorkingCopy);
    store.closeAllTables();
    if (!copied || !store.openTable(tables::kWorkingCopy))
        return DrawResult::WorkingCopyFailed;
    return DrawResult::Ok;
}

namespace {

// The categories the scheme excludes for the class: its records with exactly
// that 准驾车型 and 题数 0. Expects 出题方案 current.
std::optional<Condition> excludedCategories(store::RecordStore& store, const RunState& state) {
    const Condition excluding =
        Condition::fieldEquals(name(field::kSchemeClass), state.candidateClass) &&
        Condition::fieldEquals(name(field::kSchemeCount), 0);
    std::optional<Condition> excluded;
    for (store.goFirst(); store.findNext(excluding); store.skip()) {
        Condition category =
            Condition::fieldEquals(name(field::kCategory), store.readInt16(field::kSchemeCategory));
        excluded = excluded ? (*excluded || category) : category;
    }
    return excluded;
}

}  // namespace

DrawResult prepareExaminedWorkingCopy(store::RecordStore& store, const RunState& state) {
    store.closeAllTables();
    if (!store.openTable(state.bankFile))
        return DrawResult::WorkingCopyFailed;
    if (!store.openTable(tables::kExamScheme)) {
        store.closeAllTables();
        return DrawResult::SchemeFailed;
    }
    const std::optional<Condition> excluded = excludedCategories(store, state);
    store.closeTable(tables::kExamScheme);
    // The questions that stay are copied in one step: copying the whole bank
    // and purging the excluded ones after would read it twice and write it
    // more than once. A failed copy leaves no working copy that looks
    // filtered but is not.
    const bool copied = store.selectTable(state.bankFile) &&
                        store.copyRecords(tables::kWorkingCopy,
                                          excluded ? std::optional(!*excluded) : std::nullopt);
    store.closeAllTables();
    if (!copied || !store.openTable(tables::kWorkingCopy))
        return DrawResult::WorkingCopyFailed;
    return DrawResult::Ok;
}

DrawResult shuffleWorkingCopy(store::RecordStore& store, platform::Random& random) {
    const std::string working = store.currentTableName();
    EXPECTS(working == tables::kWorkingCopy);
    random.seedFromClock();
    const std::vector<std::int64_t> order = drawWithoutReplacement(store.recordCount(), random);
    const bool written = copyInOrder(store, tables::kShuffled, order, field::kSerial);
    store.closeTable(working);
    if (!written || !store.selectTable(tables::kShuffled))
        return DrawResult::ShuffledFailed;
    return DrawResult::Ok;
}

DrawResult drawExamPaper(store::RecordStore& store, const RunState& state,
                         platform::Random& random) {
    const std::string working = store.currentTableName();
    EXPECTS(working == tables::kWorkingCopy);
    if (!store.openTable(tables::kExamScheme)) {
        store.closeAllTables();
        return DrawResult::SchemeFailed;
    }
    const std::map<std::int16_t, std::int64_t> wanted = examinedCounts(store, state.candidateClass);
    store.closeTable(tables::kExamScheme);
    if (!store.selectTable(working))
        return DrawResult::ShuffledFailed;

    // The paper is the front of the shuffle: for each examined category its
    // first n questions in shuffled order. Walking the shuffled order over the
    // working copy finds them without writing the whole shuffled set (a large
    // bank's pictures several times over) only to purge all but the paper.
    random.seedFromClock();
    const std::vector<std::int64_t> order = drawWithoutReplacement(store.recordCount(), random);
    // A question belongs to a category as every condition sees it: a number
    // equal within the tolerance, not truncated. Its category is all the walk
    // needs, so one pass reads them all and no record is read whole.
    const std::vector<std::optional<double>> categories = readCategoryColumn(store);
    std::map<std::int16_t, std::int64_t> needed;
    for (const auto& [category, count] : wanted) {
        const auto available =
            std::count_if(categories.begin(), categories.end(),
                          [&](const auto& of) { return inCategory(of, category); });
        needed[category] = std::clamp<std::int64_t>(count, 0, available);
    }
    std::int64_t remaining = 0;
    for (const auto& [category, count] : needed)
        remaining += count;
    std::vector<std::int64_t> drawn;
    for (auto it = order.begin(); remaining > 0 && it != order.end(); ++it) {
        const std::optional<double>& category = categories.at(static_cast<std::size_t>(*it - 1));
        const auto need = std::find_if(needed.begin(), needed.end(), [&](const auto& entry) {
            return inCategory(category, entry.first);
        });
        if (need != needed.end() && need->second > 0) {
            --need->second;
            --remaining;
            drawn.push_back(*it);
        }
    }

    // jiaxiao_sj ends as the marked part of the shuffle, in shuffled order;
    // the paper is sorted from it last, so a killed client never leaves a
    // paper that looks complete but is not.
    const bool made =
        copyInOrder(store, tables::kShuffled, drawn, {}, {{name(field::kSerial), kDrawnMark}}) &&
        store.sortInto(tables::kExamPaper, field::kQuestionType);
    store.closeAllTables();
    if (!made || !store.openTable(tables::kExamPaper))
        return DrawResult::PaperFailed;
    return DrawResult::Ok;
}

DrawResult startExamTables(store::RecordStore& store, RunState& state, platform::Random& random) {
    store.closeAllTables();
    DrawResult result = prepareWorkingCopy(store, state);
    if (result == DrawResult::Ok)
        result = drawExamPaper(store, state, random);
    std::vector<OptionOrder> orders;
    if (result == DrawResult::Ok && !applyOptionOrder(store, state, random, &orders))
        result = DrawResult::PaperFailed;
    if (result != DrawResult::Ok) {
        store.closeAllTables();
        return result;
    }
    store.goFirst();
    state.sessionMode = SessionMode::Exam;
    state.paperScored = false;
    state.flags.clear();
    // Made from the paper as the candidate sees it, with each question's order.
    state.examRecord = ExamRecord::ofPaper(store);
    for (std::size_t i = 0; i < orders.size(); ++i)
        if (!orders[i].empty())
            state.examRecord.setOptionOrder(static_cast<std::int64_t>(i) + 1,
                                            orderLetters(orders[i]));
    startExamClock(state);
    state.sessionQuestionCount = sessionCount(state.examRecord.size());
    return DrawResult::Ok;
}

}  // namespace client
