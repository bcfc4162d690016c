#pragma once

#include "crypto/SecretBytes.h"

#include <QByteArray>
#include <optional>

namespace clavora::engine::detail {

constexpr qsizetype kAes256KeySize = 32;
constexpr qsizetype kGcmTagSize = 16;

// AES-256-GCM (NIST SP 800-38D) without additional data: the ciphertext followed by its 16-byte
// tag. nullopt for a key that is not 32 bytes, an empty IV, or a library failure.
std::optional<QByteArray> aes256GcmEncrypt(QByteArrayView key, QByteArrayView iv,
                                           QByteArrayView plaintext);

// Opens ciphertext + tag. The tag is checked before the plaintext is handed out; nullopt when it
// does not match and for a wrong key size, an empty IV or data shorter than the tag.
std::optional<SecretBytes> aes256GcmDecrypt(QByteArrayView key, QByteArrayView iv,
                                            QByteArrayView sealed);

} // namespace clavora::engine::detail
