/*
 * Maps a table name to its embedded file: the name plus ".db", joined to the working or the school
 * directory when relative, then made absolute.
 */
#include "store/resolver.h"

#include <string>

#include "store/tables.h"

namespace store {

TableLocation Resolver::locate(std::string_view name) const {
    std::filesystem::path file(std::string(name) + std::string(kTableFileSuffix));
    const bool working =
        !m_workingDirectory.empty() && tables::placeOf(name) == tables::Place::Working;
    const std::filesystem::path& directory = working ? m_workingDirectory : m_directory;
    if (!directory.empty() && file.is_relative())
        file = directory / file;
    std::error_code error;
    auto absolute = std::filesystem::absolute(file, error);
    // If absolute() fails, the joined path is returned as it is, which may still be relative.
    return {Backend::Embedded, error ? file : absolute};
}

}  // namespace store
