// The VFS through which a store's SQLite connections do their file work, so
// that it passes the store's Env: each write, sync, truncation and deletion
// of a database or journal file reaches the Env's point of that name
// (store/fault_points.h) first, and fails as an I/O error when the Env says
// so. Everything else goes straight to SQLite's default VFS.
//
// One per store, registered with SQLite under a name of its own while it
// lives; every connection using it must be closed before it goes.
#pragma once

#include <sqlite3.h>

#include <string>

namespace store {
class Env;
}

namespace store::detail {

class EnvVfs {
public:
    explicit EnvVfs(Env& env);
    ~EnvVfs();
    EnvVfs(const EnvVfs&) = delete;
    EnvVfs& operator=(const EnvVfs&) = delete;

    // The name to open connections with; null (SQLite's default VFS) when
    // registering failed.
    const char* name() const { return m_registered ? m_name.c_str() : nullptr; }

    // For the VFS's calls, which reach this object through pAppData.
    Env& env() const { return m_env; }
    sqlite3_vfs* real() const { return m_real; }

private:
    Env& m_env;
    sqlite3_vfs* m_real = nullptr;
    std::string m_name;
    sqlite3_vfs m_vfs{};
    bool m_registered = false;
};

}  // namespace store::detail
