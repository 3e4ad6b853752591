#include "store/resolver.h"

#include <string>

namespace store {

TableLocation Resolver::locate(std::string_view name) const {
    std::filesystem::path file(std::string(name) + std::string(kTableFileSuffix));
    if (!m_directory.empty() && file.is_relative())
        file = m_directory / file;
    std::error_code error;
    auto absolute = std::filesystem::absolute(file, error);
    return {Backend::Embedded, error ? file : absolute};
}

}  // namespace store
