#pragma once

#include "Result.h"
#include "crypto/SecretBytes.h"

#include <QByteArray>
#include <functional>
#include <optional>

namespace clavora::engine {

// The primitives the vault relies on, as the self-test reaches them. The program always checks
// the real ones; a test hands in a broken one to see that the self-test notices.
struct CryptoPrimitives {
    std::function<std::optional<SecretBytes>(QByteArrayView password, QByteArrayView salt,
                                             int iterations, qsizetype length)>
        pbkdf2Sha256;
    std::function<std::optional<QByteArray>(QByteArrayView key, QByteArrayView iv,
                                            QByteArrayView plaintext)>
        aesGcmEncrypt;
    std::function<std::optional<SecretBytes>(QByteArrayView key, QByteArrayView iv,
                                             QByteArrayView sealed)>
        aesGcmDecrypt;
    std::function<QByteArray(QByteArrayView bytes)> sha256;
    std::function<bool(void* out, size_t size)> fillRandom;

    static CryptoPrimitives system();
};

// Known-answer tests of PBKDF2-HMAC-SHA-256 (few iterations, so that it stays well under a
// millisecond), AES-256-GCM sealing and opening with an altered tag refused, SHA-256, and the
// random source giving distinct draws. Run before the first frame: a vault must never be sealed
// by primitives that give wrong answers. The error names the first check that failed.
Result<void> runCryptoSelfTest(const CryptoPrimitives& primitives = CryptoPrimitives::system());

} // namespace clavora::engine
