// Passwords in the user table "reg": kept as a slow salted hash (Argon2id,
// libsodium's crypto_pwhash_str), so that whoever gets hold of the table
// file and the access password it is sealed under still has no password.
// A table written by an older build holds passwords as typed: such a
// password still signs in, and the sign-in replaces it by its hash.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace console {

// The hash to store for `password`, salted afresh each time; nullopt when
// the library refuses (out of memory).
std::optional<std::string> hashPassword(std::string_view password);

// Whether `stored` is a hash made by hashPassword rather than a password
// as typed.
bool isPasswordHash(std::string_view stored);

// Whether `typed` is the password `stored` stands for: checked against the
// hash, or compared byte for byte with a password stored as typed.
bool passwordMatches(std::string_view stored, std::string_view typed);

}  // namespace console
