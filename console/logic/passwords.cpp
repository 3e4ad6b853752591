#include "console/logic/passwords.h"

#include <sodium.h>

#include <array>

namespace console {

namespace {

// What hashPassword's hashes begin with; anything else was stored as typed.
constexpr std::string_view kHashPrefix = crypto_pwhash_argon2id_STRPREFIX;

}  // namespace

std::optional<std::string> hashPassword(std::string_view password) {
    if (sodium_init() < 0)
        return std::nullopt;
    // The interactive limits: a sign-in waits a fraction of a second, a
    // guesser pays that and 64 MiB for every guess.
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    if (crypto_pwhash_str_alg(
            hash.data(), password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    return std::string(hash.data());
}

bool isPasswordHash(std::string_view stored) {
    return stored.starts_with(kHashPrefix);
}

bool passwordMatches(std::string_view stored, std::string_view typed) {
    if (!isPasswordHash(stored))
        return stored == typed;
    if (sodium_init() < 0)
        return false;
    const std::string terminated(stored);
    return crypto_pwhash_str_verify(terminated.c_str(), typed.data(), typed.size()) == 0;
}

}  // namespace console
