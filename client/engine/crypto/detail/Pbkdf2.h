#pragma once

#include "crypto/SecretBytes.h"

#include <optional>

namespace clavora::engine::detail {

// PBKDF2 (RFC 8018) with HMAC-SHA-256: `length` bytes from `iterations` rounds; any password and
// salt length, both empty included. nullopt only when the library fails.
std::optional<SecretBytes> pbkdf2Sha256(QByteArrayView password, QByteArrayView salt,
                                        int iterations, qsizetype length);

} // namespace clavora::engine::detail
