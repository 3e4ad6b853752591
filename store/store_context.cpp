/*
 * Holds state shared by one store. Seal keys are derived once per password and parameter set, then
 * cached. A picture home is created per table location on first request and kept from then on. The
 * SQLite VFS is built on the same Env as the store, and its name is handed to each picture home.
 */
#include "store/store_context.h"

#include "store/embedded/sealed_file.h"
#include "store/embedded/sqlite_picture_home.h"

namespace store::detail {

StoreContext::StoreContext(Resolver resolver, Env& env, Layouts layouts)
    : m_resolver(std::move(resolver)), m_env(env), m_vfs(env), m_layouts(std::move(layouts)) {}

StoreContext::~StoreContext() = default;

std::shared_ptr<const SealKey> StoreContext::keyFor(std::string_view password,
                                                    const SealParams& params) {
    // A linear search returns a cached key without deriving it again. A failed derivation is not
    // cached, so it is tried afresh on the next call.
    for (const auto& cached : m_keys)
        if (cached.password == password && cached.key->params == params)
            return cached.key;
    auto derived = deriveSealKey(password, params);
    if (!derived)
        return nullptr;
    auto key = std::make_shared<const SealKey>(std::move(*derived));
    m_keys.push_back({std::string(password), key});
    return key;
}

PictureHome* StoreContext::pictureHome(const TableLocation& location) {
    for (const auto& [at, home] : m_homes)
        if (at == location)
            return home.get();
    switch (location.backend) {
        case Backend::Embedded:
            // Each home sits in a unique_ptr, so returned pointers stay valid while the vector
            // grows, until the context is destroyed.
            m_homes.emplace_back(
                location, std::make_unique<SqlitePictureHome>(m_env, m_vfs.name(), location.path));
            return m_homes.back().second.get();
    }
    return nullptr;
}

}  // namespace store::detail
