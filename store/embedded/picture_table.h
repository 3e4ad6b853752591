// The tables of a file that keeps its pictures apart (store/pictures.h),
// private to the embedded backend:
//
//   pictures(hash BLOB PRIMARY KEY, bytes BLOB)   every picture once, by its
//                                                 reference
//   unreferenced_pictures(hash, since)            pictures a compaction found
//                                                 unreferenced, and when
//   picture_source(name)                          only in a copy that shares
//                                                 its bank's pictures: the
//                                                 bank's name (its home)
//
// A record's byte field holds the hash, so any SQLite tool reads every field
// by joining records to pictures on it.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/embedded/sqlite.h"
#include "store/value.h"

namespace store::detail {

inline constexpr std::string_view kPicturesTable = "pictures";
inline constexpr std::string_view kUnreferencedPicturesTable = "unreferenced_pictures";
inline constexpr std::string_view kPictureSourceTable = "picture_source";

// Whether the main database of `db` has a table `name`; nullopt when that
// cannot be read.
std::optional<bool> hasTable(sqlite3* db, std::string_view name);

// Makes the tables of pictures in the main database of `db`. True when it
// worked.
bool createPictureTables(sqlite3* db);
// Records `home` as the table whose pictures the file's records reference.
bool recordPictureHome(sqlite3* db, std::string_view home);
// The home the file records; "" when it records none (the file is its own
// home); nullopt when that cannot be read.
std::optional<std::string> readPictureHome(sqlite3* db);

// The table of pictures of one connection, in schema `schema`.
class PictureTable {
public:
    explicit PictureTable(sqlite3* db, std::string_view schema = "main");

    // The bytes kept under `reference`; nullopt when none are, or on an
    // error.
    std::optional<Bytes> find(const Bytes& reference);
    // Whether bytes are kept under `reference` (false on an error).
    bool holds(const Bytes& reference);
    // Keeps `bytes` under `reference` unless they are kept already.
    bool put(const Bytes& reference, const Bytes& bytes);
    // A record references `reference` (again): a compaction's mark on it
    // goes, so its time without a reference starts afresh.
    bool noteReferenced(const Bytes& reference);

private:
    Statement m_find;
    Statement m_holds;
    Statement m_put;
    Statement m_unmark;
};

// One compaction of the file's pictures at `now` (seconds since the epoch):
// unmarks the referenced pictures, removes those marked at or before
// `removeMarkedBy`, and marks the unreferenced ones not yet marked with
// `now`. A picture is referenced when a record holds its hash in one of
// `byteFields`. The number of pictures removed; nullopt when a step failed
// (the caller's transaction then rolls back).
std::optional<std::int64_t> compactPictureTable(sqlite3* db,
                                                const std::vector<std::string>& byteFields,
                                                std::int64_t now, std::int64_t removeMarkedBy);

}  // namespace store::detail
