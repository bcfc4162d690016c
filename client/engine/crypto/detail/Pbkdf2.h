#pragma once

#include "crypto/SecretBytes.h"
#include "crypto/detail/Sha256Block.h"

#include <optional>

namespace clavora::engine::detail {

// PBKDF2 (RFC 8018) with HMAC-SHA-256: `length` bytes from `iterations` rounds; any password and
// salt length, both empty included. The HMAC inner and outer states are computed once, so each
// round costs two compressions and nothing more. nullopt for counts and lengths out of range.
std::optional<SecretBytes> pbkdf2Sha256(QByteArrayView password, QByteArrayView salt,
                                        int iterations, qsizetype length);
// The same on a given compression path (tests and benchmarks compare the paths); the path must
// be one of availableSha256Paths().
std::optional<SecretBytes> pbkdf2Sha256(Sha256Path path, QByteArrayView password,
                                        QByteArrayView salt, int iterations, qsizetype length);

} // namespace clavora::engine::detail
