// POSIX helpers shared by the real Env and the cleanup of temporary files,
// private to the store.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "store/status.h"

namespace store::detail {

// A failed system call on `subject` as a status: a missing file is
// NotFound, a refused write ReadOnly, anything else an I/O error.
Status posixError(std::string_view subject, int error);

// Takes a lock of `type` (F_RDLCK or F_WRLCK) on the byte at `offset`
// without waiting; an open file description lock, which lives as long as
// `fd` and which closing another handle on the file does not drop. False
// with errno set when it cannot be had.
bool lockByte(int fd, short type, std::int64_t offset);

bool sameFile(const struct stat& a, const struct stat& b);

// True when `fd` is still the file `name` (relative to `directoryFd`) names.
bool stillNamed(int directoryFd, const char* name, int fd);

}  // namespace store::detail
