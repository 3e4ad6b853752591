// What the tables of one store share, private to the store: where tables
// live, the environment and the VFS that takes SQLite's file work through
// it, the layouts the program knows, the keys derived for sealed tables,
// the stamps of record versions, whether a transaction runs, and the
// picture homes of the copies that share a bank's pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/embedded/env_vfs.h"
#include "store/layout.h"
#include "store/picture_home.h"
#include "store/resolver.h"

namespace store {
class Env;
}

namespace store::detail {

struct SealKey;
struct SealParams;

class StoreContext {
public:
    StoreContext(Resolver resolver, Env& env, Layouts layouts);
    ~StoreContext();
    StoreContext(const StoreContext&) = delete;
    StoreContext& operator=(const StoreContext&) = delete;

    const Resolver& resolver() const { return m_resolver; }
    Env& env() const { return m_env; }
    // The VFS the store's SQLite connections on files open with.
    const char* vfs() const { return m_vfs.name(); }
    const Layouts& layouts() const { return m_layouts; }

    // The key for a sealed file with `params`, derived once per store and
    // password. Null when derivation fails.
    std::shared_ptr<const SealKey> keyFor(std::string_view password, const SealParams& params);

    // A stamp no table of this store had before (see RecordStore::version).
    std::uint64_t nextStamp() { return ++m_stamps; }

    // The picture home at `location`, kept for the store's lifetime; one
    // that cannot be read finds nothing until it can. Null only for a
    // backend without picture homes.
    PictureHome* pictureHome(const TableLocation& location);

    // Whether the store groups writes in a transaction (RecordStore::begin).
    bool inTransaction() const { return m_inTransaction; }
    void setInTransaction(bool running) { m_inTransaction = running; }

private:
    Resolver m_resolver;
    Env& m_env;
    EnvVfs m_vfs;
    Layouts m_layouts;
    std::uint64_t m_stamps = 0;
    bool m_inTransaction = false;
    struct CachedKey {
        std::string password;
        std::shared_ptr<const SealKey> key;
    };
    std::vector<CachedKey> m_keys;
    // After m_vfs: their connections close before it goes.
    std::vector<std::pair<TableLocation, std::unique_ptr<PictureHome>>> m_homes;
};

}  // namespace store::detail
