// Where a copy that shares its bank's pictures finds them, private to the
// store: the bank's pictures, reached at the location the resolver gives
// for the bank's name, whichever backend serves it there. The embedded one
// reads the bank's file (store/embedded/sqlite_picture_home.h); a server's
// would read the server, through a local cache kept by reference.
#pragma once

#include <optional>

#include "store/value.h"

namespace store {

class PictureHome {
public:
    virtual ~PictureHome() = default;
    // The bytes the home keeps under `reference`; nullopt when it keeps none
    // (or cannot be read).
    virtual std::optional<Bytes> find(const Bytes& reference) = 0;
    // Whether the home keeps bytes under `reference`.
    virtual bool holds(const Bytes& reference) = 0;
};

}  // namespace store
