/*
 * Implements the Value accessors and equality, the number helpers they rely on, and the factories
 * that build Condition trees. Each factory allocates a fresh node, fills only the fields its
 * ConditionType uses, and passes it to the private constructor. A node is never changed after it
 * is built, so copies of a Condition can share it. The logical operators nest their operands as
 * children of a new node.
 */
#include "store/value.h"

#include <cmath>
#include <limits>

namespace store {

// Closed at the tolerance: 3 and 3.0000001 are equal. A NaN on either side never is, because every
// comparison with NaN is false.
bool numbersEqual(double a, double b) {
    return std::fabs(a - b) <= kNumberTolerance;
}

// Truncating before clamping, and comparing as double, keeps the final cast in range. For example,
// 40000.7 gives 32767, -32768.9 truncates to -32768 and gives the minimum, and infinities clamp
// the same way.
std::int16_t toInt16(double number) {
    if (std::isnan(number))
        return 0;
    const double truncated = std::trunc(number);
    if (truncated <= std::numeric_limits<std::int16_t>::min())
        return std::numeric_limits<std::int16_t>::min();
    if (truncated >= std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(truncated);
}

Value Value::emptyOf(FieldKind kind) {
    switch (kind) {
        case FieldKind::Text:
            return Value(std::string());
        case FieldKind::Number:
            return Value(0.0);
        case FieldKind::Bytes:
            return Value(Bytes());
    }
    // Reached only for a kind outside the three enumerators, and gives a null Value.
    return {};
}

std::optional<FieldKind> Value::kind() const {
    // The indexes follow the variant's declared order (0 monostate, 1 string, 2 double, 3 Bytes),
    // so reordering it means changing these cases.
    switch (m_data.index()) {
        case 1:
            return FieldKind::Text;
        case 2:
            return FieldKind::Number;
        case 3:
            return FieldKind::Bytes;
        default:
            return std::nullopt;
    }
}

const std::string& Value::text() const {
    // A static empty string lets a reference be returned even when no text is held.
    static const std::string empty;
    const auto* text = std::get_if<std::string>(&m_data);
    return text ? *text : empty;
}

double Value::number() const {
    const auto* number = std::get_if<double>(&m_data);
    return number ? *number : 0.0;
}

const Bytes& Value::bytes() const {
    static const Bytes empty;
    const auto* bytes = std::get_if<Bytes>(&m_data);
    return bytes ? *bytes : empty;
}

// Values of different kinds are never equal, so 0 differs from "" and from null. Two nulls are
// equal, numbers compare within the tolerance, and text and bytes compare exactly.
bool Value::operator==(const Value& other) const {
    if (m_data.index() != other.m_data.index())
        return false;
    if (const auto* number = std::get_if<double>(&m_data))
        return numbersEqual(*number, other.number());
    return m_data == other.m_data;
}

Condition Condition::field(std::string name, Compare op, Value value) {
    auto node = std::make_shared<Node>();
    node->type = ConditionType::FieldValue;
    node->op = op;
    node->left = std::move(name);
    node->value = std::move(value);
    return Condition(std::move(node));
}

Condition Condition::fields(std::string left, Compare op, std::string right) {
    auto node = std::make_shared<Node>();
    node->type = ConditionType::FieldField;
    node->op = op;
    node->left = std::move(left);
    node->right = std::move(right);
    return Condition(std::move(node));
}

Condition Condition::recordNumber(Compare op, std::int64_t number) {
    auto node = std::make_shared<Node>();
    node->type = ConditionType::RecordNumber;
    node->op = op;
    node->number = number;
    return Condition(std::move(node));
}

Condition Condition::textContains(std::string name, std::string text) {
    auto node = std::make_shared<Node>();
    node->type = ConditionType::TextContains;
    node->left = std::move(name);
    node->value = Value(std::move(text));
    return Condition(std::move(node));
}

Condition Condition::combine(ConditionType type, std::vector<Condition> children) {
    auto node = std::make_shared<Node>();
    node->type = type;
    node->children = std::move(children);
    return Condition(std::move(node));
}

// a && b && c nests two And nodes rather than building one node with three children.
Condition operator&&(Condition a, Condition b) {
    return Condition::combine(ConditionType::And, {std::move(a), std::move(b)});
}

Condition operator||(Condition a, Condition b) {
    return Condition::combine(ConditionType::Or, {std::move(a), std::move(b)});
}

Condition operator!(Condition a) {
    return Condition::combine(ConditionType::Not, {std::move(a)});
}

}  // namespace store
