// Where each table lives and which backend serves it: the one place that
// maps a table name to its location.
//
// Today there is one rule: every table is the file "<directory>/<name>.db"
// of the embedded backend, the directory being the store's (the working
// directory when it has none). Tables that live elsewhere, or on a server,
// are more rules here; nothing else in the store builds a table's path.
#pragma once

#include <filesystem>
#include <string_view>

namespace store {

// What an embedded table's file name ends in.
inline constexpr std::string_view kTableFileSuffix = ".db";

enum class Backend {
    // An SQLite file of the table's own (store/embedded/).
    Embedded,
};

struct TableLocation {
    Backend backend = Backend::Embedded;
    // The table's file, absolute, so that a later change of working
    // directory cannot make an open table look at another file.
    std::filesystem::path path;

    bool operator==(const TableLocation&) const = default;
};

class Resolver {
public:
    explicit Resolver(std::filesystem::path directory = {}) : m_directory(std::move(directory)) {}

    TableLocation locate(std::string_view name) const;

private:
    std::filesystem::path m_directory;
};

}  // namespace store
