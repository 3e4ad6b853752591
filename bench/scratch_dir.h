// The folder a benchmark works in: always one it made itself, so that
// cleaning up can never reach a file it did not write.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

class ScratchDir {
public:
    // Makes a fresh folder `<prefix>-XXXXXX` (a unique name) inside `parent`,
    // making `parent` too if it is missing. On failure valid() is false and
    // error() says why.
    ScratchDir(const std::filesystem::path& parent, std::string_view prefix);
    // Removes the fresh folder with all it holds, then those levels of
    // `parent` that it made, each only if it is empty by then.
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool valid() const { return !m_path.empty(); }
    const std::string& error() const { return m_error; }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::vector<std::filesystem::path> m_madeParents;  // deepest first
    std::string m_error;
};

}  // namespace bench
