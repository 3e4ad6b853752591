// Pictures kept apart from the records, once per bank, by their content.
//
// A table of the bank kind from layout version 2 on does not hold a
// picture's bytes in its record: the record's byte field holds the
// picture's reference, the 32-byte BLAKE2b hash of its bytes (no bytes: an
// empty value, no picture), and the bytes are kept once in a table of
// pictures. A bank keeps its pictures in its own file. A working table
// copied from a bank shares the bank's pictures: it names the bank, its
// picture home, and finds the pictures its records reference there through
// the store's resolver, wherever the bank lives (the program directory, a
// read-only data directory, a server); the few pictures it was given that
// its home does not hold it keeps itself.
//
// Pictures are only ever added while programs run, never changed in place:
// a reference names the same bytes for as long as they are kept, so a
// working table copied at the start of a session sees the bank's pictures
// as they were then, whatever is edited meanwhile. A picture that no record
// of its bank references any more is removed only by compactPictures() (see
// RecordStore), and only once it has been unreferenced for
// kUnreferencedPictureGrace, longer than any session lasts.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "store/value.h"

namespace store {

// The size of a picture reference.
inline constexpr std::size_t kPictureReferenceSize = 32;

// The reference of a picture: the hash of its bytes; empty bytes (no picture)
// give an empty reference.
Bytes pictureReference(const Bytes& picture);

// Whether `value` has the shape of a reference.
bool isPictureReference(const Bytes& value);

// How long a picture no record of its bank references is kept after a
// compaction first found it so: sessions started before then may still show
// it.
inline constexpr std::chrono::hours kUnreferencedPictureGrace{24 * 7};

// How a table keeps the values of its byte fields.
struct PictureKeeping {
    // The byte fields hold references, the bytes being kept in a table of
    // pictures; false when they hold the bytes themselves (layout version 1).
    bool apart = false;
    // The name of the table that keeps the pictures the references name (its
    // picture home): the table's own name for a bank, the bank's for a copy
    // that shares them. Empty when not apart.
    std::string home;
    // Whether the table is its own home.
    bool ownHome = false;
};

}  // namespace store
