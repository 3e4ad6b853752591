// A bank's file as the picture home of the copies that share its pictures:
// a connection of its own, opened at the first look-up and kept, that holds
// no lock between look-ups (a bank's writer is never kept waiting by it).
// Pictures are never changed in place, so the file it opened serves every
// reference it holds; when a reference is missing and the bank's file has
// been replaced since, it opens the new file and looks again.
//
// A reader that may not write the bank's file cannot read it while a writer
// killed in the middle of a commit left a hot journal beside it; like a
// table (sqlite_table.h), the home then reads a private copy rolled back to
// the last commit, and tries the file itself again at the next reference it
// misses.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "store/embedded/picture_table.h"
#include "store/embedded/sqlite.h"
#include "store/env.h"
#include "store/picture_home.h"

namespace store::detail {

class SqlitePictureHome final : public PictureHome {
public:
    // `vfs` is the store's; `env` tells whether the file was replaced.
    SqlitePictureHome(Env& env, const char* vfs, std::filesystem::path path);
    ~SqlitePictureHome() override;
    SqlitePictureHome(const SqlitePictureHome&) = delete;
    SqlitePictureHome& operator=(const SqlitePictureHome&) = delete;

    std::optional<Bytes> find(const Bytes& reference) override;
    bool holds(const Bytes& reference) override;

private:
    // Whether a connection is open, opening one when none is.
    bool ensureOpen();
    // Opens the file at the path when it is another than the one open; true
    // when it did.
    bool reopenIfReplaced();
    bool openFile(const FileStamp& stamp);

    Env& m_env;
    const char* m_vfs;
    std::filesystem::path m_path;
    FileStamp m_stamp;
    // The rolled-back copy's directory while m_db is on it; declared before
    // the connection, which must close first.
    std::unique_ptr<PrivateDirectory> m_rolledBack;
    DbHandle m_db;
    std::optional<PictureTable> m_pictures;  // on m_db; goes before it
};

}  // namespace store::detail
