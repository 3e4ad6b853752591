/*
 * Makes a uniquely named folder under a parent, noting each missing level of the parent it had to
 * create. Destruction removes that folder with all its contents, then the noted levels deepest
 * first. A failure leaves the path empty and puts the reason in the error string.
 */
#include "bench/scratch_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace bench {

ScratchDir::ScratchDir(const std::filesystem::path& parent, std::string_view prefix) {
    std::error_code ec;
    std::filesystem::path level = std::filesystem::absolute(parent, ec).lexically_normal();
    // A trailing separator leaves an empty filename, so dropping it lets the walk start at the
    // folder itself.
    if (!level.has_filename())
        level = level.parent_path();
    for (std::filesystem::path p = level; !p.empty() && !std::filesystem::exists(p, ec);
         p = p.parent_path()) {
        m_madeParents.push_back(p);
        // The root is its own parent, which ends the walk there.
        if (p == p.parent_path())
            break;
    }
    std::filesystem::create_directories(level, ec);
    if (ec) {
        m_error = "cannot make " + level.string() + ": " + ec.message();
        return;
    }
    std::string pattern = (level / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp fills in the X's in place, so the pattern string becomes the new folder's path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        m_error = "cannot make a folder in " + level.string() + ": " + std::strerror(errno);
        return;
    }
    m_path = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    if (valid())
        std::filesystem::remove_all(m_path, ec);
    // remove() takes only an empty folder, so whatever anyone else put in
    // a level made here stays, and the level with it.
    for (const auto& level : m_madeParents)
        std::filesystem::remove(level, ec);
}

}  // namespace bench
