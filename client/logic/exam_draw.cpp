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

DrawResult removeUnexaminedCategories(store::RecordStore& store, const RunState& state) {
    const std::string working = store.currentTableName();
    EXPECTS(working == tables::kWorkingCopy);
    if (!store.openTable(tables::kExamScheme)) {
        // The failed open changed nothing: the working copy is still current.
        static_cast<void>(store.selectTable(working));
        return DrawResult::SchemeFailed;
    }
    const Condition excluding =
        Condition::fieldEquals(name(field::kSchemeClass), state.candidateClass) &&
        Condition::fieldEquals(name(field::kSchemeCount), 0);
    std::optional<Condition> excluded;
    for (store.goFirst(); store.findNext(excluding); store.skip()) {
        Condition category =
            Condition::fieldEquals(name(field::kCategory), store.readInt16(field::kSchemeCategory));
        excluded = excluded ? (*excluded || category) : category;
    }
    store.closeTable(tables::kExamScheme);
    if (!store.selectTable(working))
        return DrawResult::WorkingCopyFailed;
    if (excluded) {
        store.markDeleted(excluded);
        // A failed purge leaves the table whole: a practice with excluded
        // questions in it must not start as if it were filtered.
        if (!store.purge())
            return DrawResult::WorkingCopyFailed;
    }
    store.goFirst();
    return DrawResult::Ok;
}

namespace {

// The working copy's records in `order` (record numbers), appended one by one
// to a fresh jiaxiao_sj in one transaction, 编号 set by `serial(i)` for the
// i-th appended record (1-based). Leaves jiaxiao_sj current.
template <typename Serial>
bool writeShuffled(store::RecordStore& store, const std::string& working,
                   const std::vector<std::int64_t>& order, Serial serial) {
    const std::vector<store::FieldDef> fields = store.fields();
    if (!store.copyStructure(tables::kShuffled) || !store.openTable(tables::kShuffled))
        return false;
    store::Transaction transaction(store);
    std::vector<store::Value> values;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (!store.selectTable(working) || !store.goTo(order[i]))
            return false;
        values.clear();
        for (const auto& field : fields)
            values.push_back(field.name == field::kSerial
                                 ? store::Value(serial(static_cast<std::int64_t>(i) + 1))
                                 : store.readField(field.name));
        if (!store.selectTable(tables::kShuffled) || !store.appendRecord(values))
            return false;
    }
    return transaction.commit();
}

}  // namespace

DrawResult shuffleWorkingCopy(store::RecordStore& store, platform::Random& random) {
    const std::string working = store.currentTableName();
    EXPECTS(working == tables::kWorkingCopy);
    random.seedFromClock();
    const std::vector<std::int64_t> order = drawWithoutReplacement(store.recordCount(), random);
    const bool written =
        writeShuffled(store, working, order, [](std::int64_t position) { return position; });
    store.closeTable(working);
    if (!written || !store.selectTable(tables::kShuffled))
        return DrawResult::ShuffledFailed;
    store.goFirst();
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
    std::vector<store::Condition> inCategory;
    for (const auto& [category, count] : wanted)
        inCategory.push_back(Condition::fieldEquals(name(field::kCategory), category));
    const std::vector<std::int64_t> available = store.countEach(inCategory);
    std::map<std::int16_t, std::int64_t> needed;
    std::int64_t remaining = 0;
    std::size_t index = 0;
    for (const auto& [category, count] : wanted) {
        needed[category] = std::clamp<std::int64_t>(count, 0, available[index++]);
        remaining += needed[category];
    }
    std::vector<std::int64_t> drawn;
    for (auto it = order.begin(); remaining > 0 && it != order.end(); ++it) {
        // The order holds record numbers of this very table.
        if (!store.goTo(*it))
            return DrawResult::PaperFailed;
        // A question belongs to a category as the counts above and every
        // condition see it: equal within the tolerance, not truncated.
        const double category = store.readNumber(field::kCategory);
        const auto need = std::find_if(needed.begin(), needed.end(), [&](const auto& entry) {
            return store::numbersEqual(category, entry.first);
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
    bool made = writeShuffled(store, working, drawn, [](std::int64_t) { return kDrawnMark; }) &&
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
