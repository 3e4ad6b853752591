// Sealed table files, private to the store.
//
// A sealed file is: magic "EXSEAL01", the Argon2id work factors (two
// little-endian uint32: operations, memory in KiB), a 16-byte salt, a 24-byte
// nonce, then the SQLite image encrypted and authenticated with
// XChaCha20-Poly1305; the header is authenticated data, so changing any byte
// of the file makes it unreadable rather than silently different.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "store/status.h"

namespace store {
class Env;
}

namespace store::detail {

using ByteVector = std::vector<std::uint8_t>;

struct SealParams {
    std::uint32_t opsLimit = 0;
    std::uint32_t memKiB = 0;
    std::array<std::uint8_t, 16> salt{};

    bool operator==(const SealParams&) const = default;
};

// What encrypts one sealed file: its parameters and the key derived from the
// password under them. The key is wiped on destruction.
struct SealKey {
    SealParams params;
    std::array<std::uint8_t, 32> key{};
    ~SealKey();
};

// Fresh parameters with a random salt.
SealParams newSealParams();
// Derives the key; nullopt when the library refuses (out of memory).
std::optional<SealKey> deriveSealKey(std::string_view password, const SealParams& params);

// True when `head` (the file's first bytes) starts like a sealed file.
bool looksSealed(const ByteVector& head);
// The parameters stored in a sealed file's header; nullopt when too short or
// not sealed, or when the work factors are outside what we ever write.
std::optional<SealParams> readSealParams(const ByteVector& file);

ByteVector seal(const ByteVector& plain, const SealKey& key);
// The plain image; nullopt when the key does not fit or the file was changed.
std::optional<ByteVector> unseal(const ByteVector& file, const SealKey& key);

// Writes `bytes` to a temporary file beside `target`, flushes it to disk and
// renames it over `target`, then flushes the directory, all through `env`.
// The old file stays whole if anything fails.
Status writeFileAtomically(Env& env, const std::filesystem::path& target, const ByteVector& bytes);

}  // namespace store::detail
