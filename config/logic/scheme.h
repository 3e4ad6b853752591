// The exam scheme as the scheme window shows and edits it: categories of fl
// down, the six licence-class groups across, each cell the 题数 of the
// 出题方案 record for that category number and group.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/record_store.h"

namespace config {

// The program the window runs in; only its hint text depends on it.
enum class SchemeHost { ExamClient, Console };

// The hint under the grid. The exam client adds that a change needs a restart,
// since it copies its class's scheme rows only at start.
std::string schemeHint(SchemeHost host);

// Columns 1..6 of the grid, in store::tables::licenceClassGroups() order.
inline constexpr int kGroupCount = 6;

struct SchemeRow {
    std::string category;     // 分类
    std::int16_t number = 0;  // 序号
    // 题数 for each group; nullopt when 出题方案 holds no record for the pair.
    std::array<std::optional<std::int16_t>, kGroupCount> counts{};
};

enum class SchemeStatus { Ok, CategoriesUnavailable, SchemeUnavailable };

struct SchemeGrid {
    SchemeStatus status = SchemeStatus::Ok;
    std::vector<SchemeRow> rows;  // one per fl record, in stored order; empty unless Ok
};

// Reads fl and 出题方案. Where several scheme records fit a cell, the first in
// stored order counts, as it does for the exam draw. Leaves no table open.
SchemeGrid readScheme(store::RecordStore& store);

// Whether grid cell (row, column) holds a count: row 0 is the heading row and
// column 0 the category names.
bool isEditableCell(int row, int column, int rowCount, int columnCount);

enum class EditResult {
    Written,
    CountOutOfRange,        // not a 16-bit count (0..32767); nothing opened
    CategoriesUnavailable,  // fl cannot be opened
    CategoryNotFound,       // fl no longer holds the row's category
    SchemeUnavailable,      // 出题方案 cannot be opened
    NoSchemeRecord,         // no record for the pair; none is created
    WriteFailed,
};

// Sets 题数 of the first 出题方案 record for `row`'s category and group
// `group` (0-based column of licenceClassGroups()) to `count`, writing that
// field alone. The category is found by name and number together, so two
// categories that share a name keep their own counts. Nothing else is
// written, whatever the result. Leaves no table open.
EditResult writeCount(store::RecordStore& store, const SchemeRow& row, int group, int count);

}  // namespace config
