/*
 * Encrypts and decrypts a whole table image as one self-describing file: a header holding the
 * magic, the Argon2id work factors, the salt and the nonce, followed by the XChaCha20-Poly1305
 * ciphertext. newSealParams picks the work factors and a fresh salt, and deriveSealKey turns a
 * password plus those parameters into a SealKey. seal writes the parameters the key was made under
 * into every header it produces. On reading, readSealParams recovers and bounds-checks the header
 * so the caller can derive a matching key before calling unseal. writeFileAtomically puts the
 * sealed bytes on disk through a temporary file beside the target.
 */
#include "store/embedded/sealed_file.h"

#include <sodium.h>

#include <cstring>
#include <string>

#include "store/env.h"
#include "store/temporary_files.h"

namespace store::detail {

namespace {

constexpr std::string_view kMagic = "EXSEAL01";
constexpr std::size_t kParamsSize = 4 + 4;
constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
// With libsodium's 24-byte XChaCha nonce this comes to 8 + 8 + 16 + 24 = 56 bytes; the nonce comes
// last, so unseal finds it at kHeaderSize - kNonceSize.
constexpr std::size_t kHeaderSize = kMagic.size() + kParamsSize + kSaltSize + kNonceSize;

// Tables are opened often and are small; these factors keep a derivation at
// a few tens of milliseconds while still costing an attacker real memory.
constexpr std::uint32_t kOpsLimit = 2;
constexpr std::uint32_t kMemKiB = 16 * 1024;
// These upper bounds lie above the values newSealParams writes (2 passes, 16384 KiB), so
// parameters written here always read back.
constexpr std::uint32_t kMaxMemKiB = 256 * 1024;
constexpr std::uint32_t kMaxOps = 16;

// Little-endian: 0x01020304 is appended as 04 03 02 01, and getU32 reverses it.
void putU32(ByteVector& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t getU32(const std::uint8_t* in) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return value;
}

}  // namespace

SealKey::~SealKey() {
    sodium_memzero(key.data(), key.size());
}

SealParams newSealParams() {
    SealParams params;
    params.opsLimit = kOpsLimit;
    params.memKiB = kMemKiB;
    randombytes_buf(params.salt.data(), params.salt.size());
    return params;
}

// The memory limit is passed in bytes, so the default 16384 KiB becomes 16,777,216.
std::optional<SealKey> deriveSealKey(std::string_view password, const SealParams& params) {
    SealKey result;
    result.params = params;
    if (crypto_pwhash(result.key.data(), result.key.size(), password.data(), password.size(),
                      params.salt.data(), params.opsLimit,
                      static_cast<std::size_t>(params.memKiB) * 1024,
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return std::nullopt;
    }
    return result;
}

bool looksSealed(const ByteVector& head) {
    return head.size() >= kMagic.size() &&
           std::memcmp(head.data(), kMagic.data(), kMagic.size()) == 0;
}

std::optional<SealParams> readSealParams(const ByteVector& file) {
    // A file shorter than the header plus the 16-byte Poly1305 tag cannot hold even an empty
    // image, so it is refused before any field is read.
    if (file.size() < kHeaderSize + crypto_aead_xchacha20poly1305_ietf_ABYTES || !looksSealed(file))
        return std::nullopt;
    const std::uint8_t* at = file.data() + kMagic.size();
    SealParams params;
    params.opsLimit = getU32(at);
    params.memKiB = getU32(at + 4);
    // A damaged or hostile header must not make us burn gigabytes deriving a key.
    if (params.opsLimit < 1 || params.opsLimit > kMaxOps || params.memKiB < 8 ||
        params.memKiB > kMaxMemKiB)
        return std::nullopt;
    std::memcpy(params.salt.data(), at + kParamsSize, kSaltSize);
    return params;
}

ByteVector seal(const ByteVector& plain, const SealKey& key) {
    ByteVector out(kMagic.begin(), kMagic.end());
    putU32(out, key.params.opsLimit);
    putU32(out, key.params.memKiB);
    out.insert(out.end(), key.params.salt.begin(), key.params.salt.end());
    std::array<std::uint8_t, kNonceSize> nonce{};
    randombytes_buf(nonce.data(), nonce.size());
    out.insert(out.end(), nonce.begin(), nonce.end());

    // This size is the longest the output can be; the library reports the actual length in
    // written, and the final resize applies it.
    out.resize(kHeaderSize + plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    unsigned long long written = 0;
    // The whole header, nonce included, is the additional data, so a changed work factor or salt
    // fails authentication just as a changed body does.
    crypto_aead_xchacha20poly1305_ietf_encrypt(out.data() + kHeaderSize, &written, plain.data(),
                                               plain.size(), out.data(), kHeaderSize, nullptr,
                                               nonce.data(), key.key.data());
    out.resize(kHeaderSize + written);
    return out;
}

std::optional<ByteVector> unseal(const ByteVector& file, const SealKey& key) {
    const auto params = readSealParams(file);
    // A key derived under other parameters cannot open this file, and this comparison refuses it
    // without trying a decryption.
    if (!params || !(*params == key.params))
        return std::nullopt;
    const std::uint8_t* nonce = file.data() + kHeaderSize - kNonceSize;
    // The ciphertext includes the tag, so this buffer is 16 bytes longer than the plain image
    // until the resize below.
    ByteVector plain(file.size() - kHeaderSize);
    unsigned long long length = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            plain.data(), &length, nullptr, file.data() + kHeaderSize, file.size() - kHeaderSize,
            file.data(), kHeaderSize, nonce, key.key.data()) != 0) {
        return std::nullopt;
    }
    plain.resize(length);
    return plain;
}

// If the temporary file cannot be made, the reason TemporaryFile filled in is returned. A failed
// write returns before replace, so the target is not replaced.
Status writeFileAtomically(Env& env, const std::filesystem::path& target, const ByteVector& bytes) {
    Status why;
    auto temporary = TemporaryFile::besideOf(env, target, why);
    if (!temporary)
        return why;
    if (Status written = env.write(temporary->descriptor(), bytes.data(), bytes.size());
        !written.ok())
        return written;
    return temporary->replace(target);
}

}  // namespace store::detail
