/*
 * Computes a picture's reference as the 32-byte BLAKE2b hash of its bytes, using libsodium, with
 * empty pictures giving empty references.
 */
#include "store/pictures.h"

#include <sodium.h>

namespace store {

Bytes pictureReference(const Bytes& picture) {
    if (picture.empty())
        return {};
    Bytes reference(kPictureReferenceSize);
    crypto_generichash(reference.data(), reference.size(), picture.data(), picture.size(), nullptr,
                       0);
    return reference;
}

bool isPictureReference(const Bytes& value) {
    return value.size() == kPictureReferenceSize;
}

}  // namespace store
