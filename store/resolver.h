// Where each table lives and which backend serves it: the one place that
// maps a table name to its location.
//
// Every table is the file "<directory>/<name>.db" of the embedded backend.
// Two directories may hold them: the school's tables (parameters, classes,
// categories, scheme, banks, users) lie in the store's directory, and the
// session's working tables (store/tables.h says which those are) in its
// working directory, which is the same directory unless the store is told
// otherwise. A program run from its portable program directory keeps both
// there; an installed one keeps the school's tables in one directory shared
// by every account of the PC and each account's working tables in a private
// directory of its own, so that candidates who may not change the school's
// tables still practise, and two accounts never see each other's session.
// Tables that live elsewhere, or on a server, are more rules here; nothing
// else in the store builds a table's path.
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
    // School tables resolve against `directory`, working tables against
    // `workingDirectory`; an empty one stands for `directory`, an empty
    // `directory` for the process's working directory. A name with a
    // directory part of its own keeps it.
    explicit Resolver(std::filesystem::path directory = {},
                      std::filesystem::path workingDirectory = {})
        : m_directory(std::move(directory)), m_workingDirectory(std::move(workingDirectory)) {}

    TableLocation locate(std::string_view name) const;

private:
    std::filesystem::path m_directory;
    std::filesystem::path m_workingDirectory;
};

}  // namespace store
