#include "store/embedded/condition_sql.h"

#include <algorithm>

#include "store/embedded/sqlite.h"
#include "store/pictures.h"

namespace store::detail {

namespace {

// Mirrors kNumberTolerance; spelled out because it is part of the query text.
constexpr const char* kTolerance = "1e-7";

const FieldDef* findField(const std::vector<FieldDef>& fields, const std::string& name) {
    auto it = std::find_if(fields.begin(), fields.end(),
                           [&](const FieldDef& f) { return f.name == name; });
    return it == fields.end() ? nullptr : &*it;
}

std::string plainOperator(Compare op) {
    switch (op) {
        case Compare::Equal:
            return "=";
        case Compare::NotEqual:
            return "<>";
        case Compare::Less:
            return "<";
        case Compare::LessOrEqual:
            return "<=";
        case Compare::Greater:
            return ">";
        case Compare::GreaterOrEqual:
            return ">=";
    }
    return "=";
}

// Numbers within the tolerance are equal, so the orderings move their bound
// by it: 3.00000001 is neither less nor greater than 3. The difference is
// tested against the range rather than through abs(): a function call per
// record and condition is what a scan of a large table spends most on.
std::string numberComparison(const std::string& a, Compare op, const std::string& b) {
    const std::string t = kTolerance;
    switch (op) {
        case Compare::Equal:
            return "(" + a + " - " + b + ") BETWEEN -" + t + " AND " + t;
        case Compare::NotEqual:
            return "(" + a + " - " + b + ") NOT BETWEEN -" + t + " AND " + t;
        case Compare::Less:
            return a + " < " + b + " - " + t;
        case Compare::LessOrEqual:
            return a + " <= " + b + " + " + t;
        case Compare::Greater:
            return a + " > " + b + " + " + t;
        case Compare::GreaterOrEqual:
            return a + " >= " + b + " - " + t;
    }
    return "0";
}

std::string isNumber(const std::string& column) {
    return "typeof(" + column + ") IN ('integer','real')";
}

std::string isOfType(const std::string& column, const char* type) {
    return "typeof(" + column + ") = '" + type + "'";
}

bool orderable(Compare op) {
    return op != Compare::Equal && op != Compare::NotEqual;
}

class Compiler {
public:
    Compiler(const std::vector<FieldDef>& fields, const ConditionContext& context)
        : m_fields(fields), m_context(context) {}

    std::string compile(const Condition& condition) {
        const auto& node = condition.node();
        switch (node.type) {
            case ConditionType::FieldValue:
                return fieldValue(node);
            case ConditionType::FieldField:
                return fieldField(node);
            case ConditionType::RecordNumber:
                return recordNumber(node);
            case ConditionType::TextContains:
                return textContains(node);
            case ConditionType::And:
            case ConditionType::Or: {
                const char* joiner = node.type == ConditionType::And ? " AND " : " OR ";
                std::string sql = "(";
                for (std::size_t i = 0; i < node.children.size(); ++i) {
                    if (i)
                        sql += joiner;
                    sql += compile(node.children[i]);
                }
                return sql + ")";
            }
            case ConditionType::Not:
                return "(NOT " + compile(node.children.front()) + ")";
        }
        return "0";
    }

    std::vector<Value> takeParams() { return std::move(m_params); }

private:
    std::string param(const Value& value) {
        m_params.push_back(value);
        return "?";
    }
    // Built in place: GCC 12 takes the move of a temporary Value holding a
    // number for a read of its other alternatives.
    std::string param(double number) {
        m_params.emplace_back(number);
        return "?";
    }

    std::string fieldValue(const Condition::Node& node) {
        const FieldDef* field = findField(m_fields, node.left);
        const auto kind = node.value.kind();
        if (!field || !kind)
            return "0";
        const std::string column = quoteIdentifier(field->name);
        switch (*kind) {
            // The comparison first: most records fail it, and the type
            // test is not reached.
            case FieldKind::Number:
                return "(" + numberComparison(column, node.op, param(node.value)) + " AND " +
                       isNumber(column) + ")";
            case FieldKind::Text:
                return "(" + isOfType(column, "text") + " AND " + column + " " +
                       plainOperator(node.op) + " " + param(node.value) + ")";
            case FieldKind::Bytes:
                if (orderable(node.op))
                    return "0";
                return "(" + isOfType(column, "blob") + " AND " + column + " " +
                       plainOperator(node.op) + " " +
                       param(m_context.picturesApart ? Value(pictureReference(node.value.bytes()))
                                                     : node.value) +
                       ")";
        }
        return "0";
    }

    // Two fields compare only when they are declared of the same kind; the
    // declared kind picks the one test needed, which keeps a scan of the whole
    // table (the first-time-correct rate runs one per question shown) cheap.
    std::string fieldField(const Condition::Node& node) {
        const FieldDef* left = findField(m_fields, node.left);
        const FieldDef* right = findField(m_fields, node.right);
        if (!left || !right || left->kind != right->kind)
            return "0";
        const std::string a = quoteIdentifier(left->name);
        const std::string b = quoteIdentifier(right->name);
        switch (left->kind) {
            case FieldKind::Number:
                return "(" + numberComparison(a, node.op, b) + " AND " + isNumber(a) + " AND " +
                       isNumber(b) + ")";
            case FieldKind::Text:
                return "(" + isOfType(a, "text") + " AND " + isOfType(b, "text") + " AND " + a +
                       " " + plainOperator(node.op) + " " + b + ")";
            case FieldKind::Bytes:
                if (orderable(node.op))
                    return "0";
                return "(" + isOfType(a, "blob") + " AND " + isOfType(b, "blob") + " AND " + a +
                       " " + plainOperator(node.op) + " " + b + ")";
        }
        return "0";
    }

    // Record numbers are positions in rowid order, not rowids: removed
    // records leave gaps in the rowids, never in the numbers.
    std::string recordNumber(const Condition::Node& node) {
        if (m_context.ids)
            return recordId(node, *m_context.ids);
        return "(rowid IN (SELECT rid FROM (SELECT rowid AS rid, row_number() OVER "
               "(ORDER BY rowid) AS recno FROM records) WHERE recno " +
               plainOperator(node.op) + " " + param(static_cast<double>(node.number)) + "))";
    }

    // The same through the ids in stored order: record n has the n-th id,
    // and a number off the records holds for all of them or for none.
    std::string recordId(const Condition::Node& node, const std::vector<std::int64_t>& ids) {
        const auto count = static_cast<std::int64_t>(ids.size());
        const std::int64_t n = node.number;
        if (n < 1 || n > count) {
            const bool below = n < 1;
            switch (node.op) {
                case Compare::Equal:
                    return "0";
                case Compare::NotEqual:
                    return "1";
                case Compare::Less:
                case Compare::LessOrEqual:
                    return below ? "0" : "1";
                case Compare::Greater:
                case Compare::GreaterOrEqual:
                    return below ? "1" : "0";
            }
        }
        const auto id = static_cast<double>(ids[static_cast<std::size_t>(n - 1)]);
        return "(rowid " + plainOperator(node.op) + " " + param(id) + ")";
    }

    // instr() finds "" at position 1, so every text contains the empty text.
    std::string textContains(const Condition::Node& node) {
        const FieldDef* field = findField(m_fields, node.left);
        if (!field)
            return "0";
        const std::string column = quoteIdentifier(field->name);
        return "(" + isOfType(column, "text") + " AND instr(" + column + ", " + param(node.value) +
               ") > 0)";
    }

    const std::vector<FieldDef>& m_fields;
    const ConditionContext& m_context;
    std::vector<Value> m_params;
};

}  // namespace

CompiledCondition compileCondition(const Condition& condition, const std::vector<FieldDef>& fields,
                                   const ConditionContext& context) {
    Compiler compiler(fields, context);
    CompiledCondition compiled;
    compiled.sql = compiler.compile(condition);
    compiled.params = compiler.takeParams();
    return compiled;
}

}  // namespace store::detail
