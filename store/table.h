// One open table of a RecordStore, private to the store: what every backend
// implements. RecordStore states the contract of each operation; a table
// does it on itself. Writes say why they failed; reads give empty values.
//
// Copies between tables go through streamRows() and a RowSink, which know no
// backend: a source of one backend can fill a target of another. A target
// that shares the source's picture home (store/pictures.h) takes the
// pictures' references, any other their bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/pictures.h"
#include "store/resolver.h"
#include "store/status.h"
#include "store/value.h"

namespace store {

// Which records a copy takes from its source, and the fields they arrive
// with: the values of `fields`, in that order, matched by name; a field the
// source lacks, or a value of another kind than its field, arrives as the
// kind's empty value.
struct RowQuery {
    std::vector<FieldDef> fields;
    std::optional<Condition> condition;
    // In ascending order of this field, equal values in stored order; in
    // stored order when empty.
    std::string orderBy;
    // Only the first this many records in stored order are looked at (a
    // table appending to itself stops at the records it had).
    std::optional<std::int64_t> firstRecords;
    // When given, exactly the records of these numbers, in this order; the
    // condition, orderBy and firstRecords are then not used. A number off
    // the records fails the copy (InvalidArgument).
    std::optional<std::vector<std::int64_t>> numbers{};
    // When given, a number field of `fields` that arrives as each record's
    // position in the copy (1, 2, ...) instead of its value.
    std::string numberField{};
    // Fields of `fields` that arrive with these values instead of their own.
    std::vector<std::pair<std::string, Value>> values{};
    // Byte fields of a table that keeps its pictures apart arrive as the
    // pictures' references; as their bytes when false.
    bool pictureReferences = false;
};

// Takes the records of a copy one by one.
class RowSink {
public:
    virtual ~RowSink() = default;
    // False stops the copy, which then fails with status(). The sink may
    // change the values it is given.
    virtual bool take(std::vector<Value>& values) = 0;
    virtual Status status() const = 0;
};

class Table {
public:
    virtual ~Table() = default;

    virtual const std::string& name() const = 0;
    virtual const TableLocation& location() const = 0;
    virtual const std::vector<FieldDef>& fields() const = 0;
    // See RecordStore::version.
    virtual std::uint64_t version() const = 0;
    // See RecordStore::layoutVersion; the kind its layout record names,
    // empty at version 1.
    virtual int layoutVersion() const = 0;
    virtual const std::string& layoutKind() const = 0;
    // How the table keeps its byte fields (store/pictures.h).
    virtual const PictureKeeping& pictureKeeping() const = 0;
    // The bytes of the picture `reference` names: from the table's own
    // pictures, or from its home's. Nullopt when neither keeps it.
    virtual std::optional<Bytes> picture(const Bytes& reference) = 0;
    // Only from the table's own pictures (those a copy that shares its home
    // was given and the home lacks).
    virtual std::optional<Bytes> ownPicture(const Bytes& reference) = 0;

    // Brings what the table knows up to date with what other stores and
    // processes changed. Every operation does it first.
    virtual void refresh() = 0;

    // ---- Counting and positioning ----
    virtual std::int64_t recordCount() = 0;
    virtual std::int64_t countWhere(const std::optional<Condition>& condition) = 0;
    virtual std::vector<std::int64_t> countEach(const std::vector<Condition>& conditions) = 0;
    virtual void goFirst() = 0;
    virtual void goLast() = 0;
    virtual void skip(std::int64_t count) = 0;
    virtual bool goTo(std::int64_t number) = 0;
    virtual std::int64_t recordNumber() = 0;
    virtual bool atBeginning() = 0;
    virtual bool atEnd() = 0;
    virtual bool onRecord() = 0;
    virtual bool findNext(const Condition& condition) = 0;

    // ---- Reading ----
    virtual Value readField(std::string_view field) = 0;
    virtual std::vector<std::vector<Value>> readRows(const std::vector<std::string>& fields,
                                                     const std::optional<Condition>& condition) = 0;
    // Gives `sink` the records `query` asks for, in order.
    virtual Status streamRows(const RowQuery& query, RowSink& sink) = 0;

    // ---- Writing ----
    using Assignment = std::pair<std::string, Value>;
    virtual Status writeFields(bool allRecords, const std::vector<Assignment>& assignments) = 0;
    virtual Status appendRecord(const std::vector<Value>& values) = 0;
    virtual void markDeleted(const std::optional<Condition>& condition) = 0;
    virtual Status purge() = 0;
    virtual Status insertRecord(std::int64_t after, const std::vector<Value>& values) = 0;
    // `source` is another table than this one, of any backend.
    virtual Status insertFrom(std::int64_t after, Table& source,
                              const std::optional<Condition>& condition) = 0;
    virtual Status removeWhere(const Condition& remove,
                               const std::optional<Condition>& moveBack) = 0;
    virtual Status numberRecords(std::string_view field) = 0;
    // `source` may be this table.
    virtual Status appendFrom(Table& source, const std::optional<Condition>& condition) = 0;

    // ---- The store's transaction (RecordStore::begin) ----
    // Whether this table has writes pending in it.
    virtual bool inTransaction() const = 0;
    virtual Status commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;
};

}  // namespace store
