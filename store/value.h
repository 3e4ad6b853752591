// Field values and conditions of the record store.
//
// Everything here is plain C++: no SQLite, no Qt. A Value is what a field
// holds (text, number or bytes) or nothing at all; a Condition is a typed
// predicate over one record that the store evaluates with bound parameters,
// so no caller ever writes query text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace store {

// The three kinds a field can have. Text is UTF-8.
enum class FieldKind { Text, Number, Bytes };

struct FieldDef {
    std::string name;
    FieldKind kind = FieldKind::Text;

    bool operator==(const FieldDef&) const = default;
};

using Bytes = std::vector<std::uint8_t>;

// Two numbers read from fields are the same when they differ by at most this.
inline constexpr double kNumberTolerance = 1e-7;

bool numbersEqual(double a, double b);

// Truncates toward zero and clamps to the 16-bit range, the way every count,
// code and category number is taken from a number field. NaN gives 0.
std::int16_t toInt16(double number);

// A field value, or no value (what a read of a missing field gives).
//
// The accessors never fail: asking a value for a kind it does not hold gives
// that kind's empty value ("" , 0 or no bytes), which is also how the store
// answers a read of the wrong kind.
class Value {
public:
    Value() = default;
    Value(std::string text) : m_data(std::move(text)) {}
    Value(const char* text) : m_data(std::string(text)) {}
    Value(double number) : m_data(number) {}
    Value(int number) : m_data(static_cast<double>(number)) {}
    Value(long number) : m_data(static_cast<double>(number)) {}
    Value(long long number) : m_data(static_cast<double>(number)) {}
    Value(Bytes bytes) : m_data(std::move(bytes)) {}

    // The empty value of a kind: "", 0 or no bytes.
    static Value emptyOf(FieldKind kind);

    bool isNull() const { return std::holds_alternative<std::monostate>(m_data); }
    std::optional<FieldKind> kind() const;

    const std::string& text() const;
    double number() const;
    std::int16_t toInt16() const { return store::toInt16(number()); }
    const Bytes& bytes() const;

    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, std::string, double, Bytes> m_data;
};

enum class Compare { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

enum class ConditionType { FieldValue, FieldField, RecordNumber, TextContains, And, Or, Not };

// A predicate over one record: its fields by name and its record number.
//
// Semantics, whatever the table holds:
// - number against number: Equal and NotEqual use kNumberTolerance; the
//   orderings are strict beyond the tolerance (3.00000001 is not Less than 3).
// - text against text: exact, byte for byte.
// - bytes compare only for (in)equality.
// - a field holding another kind than the value compared with, or a field the
//   table does not have, makes that comparison false (NotEqual included).
// - the record number is the record's 1-based position in stored order.
// - textContains holds when a text field contains the text anywhere, byte
//   for byte; every text contains "". A field of another kind never does.
// Conditions are cheap to copy; they share their immutable tree.
class Condition {
public:
    static Condition field(std::string name, Compare op, Value value);
    static Condition fieldEquals(std::string name, Value value) {
        return field(std::move(name), Compare::Equal, std::move(value));
    }
    static Condition fieldNotEquals(std::string name, Value value) {
        return field(std::move(name), Compare::NotEqual, std::move(value));
    }
    // Compares two fields of the same record, e.g. 答案 = 正确答案.
    static Condition fields(std::string left, Compare op, std::string right);
    static Condition recordNumber(Compare op, std::int64_t number);
    static Condition textContains(std::string name, std::string text);

    friend Condition operator&&(Condition a, Condition b);
    friend Condition operator||(Condition a, Condition b);
    friend Condition operator!(Condition a);

    struct Node;
    const Node& node() const { return *m_node; }

private:
    explicit Condition(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}
    static Condition combine(ConditionType type, std::vector<Condition> children);
    std::shared_ptr<const Node> m_node;
};

struct Condition::Node {
    ConditionType type = ConditionType::FieldValue;
    Compare op = Compare::Equal;
    std::string left;   // field name
    std::string right;  // second field name (FieldField)
    Value value;
    std::int64_t number = 0;  // RecordNumber
    std::vector<Condition> children;
};

}  // namespace store
