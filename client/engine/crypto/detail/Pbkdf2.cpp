#include "crypto/detail/Pbkdf2.h"

#include "EngineLogging.h"

#include <climits>
#include <openssl/evp.h>

namespace clavora::engine::detail {

std::optional<SecretBytes> pbkdf2Sha256(QByteArrayView password, QByteArrayView salt,
                                        int iterations, qsizetype length)
{
    if (iterations < 1 || length < 1 || length > INT_MAX || password.size() > INT_MAX ||
        salt.size() > INT_MAX)
        return std::nullopt;
    SecretBytes key(length);
    // Empty views may carry a null pointer; the library wants real (if empty) buffers.
    static const char empty = 0;
    const char* passwordData = password.isEmpty() ? &empty : password.data();
    const auto* saltData =
        reinterpret_cast<const unsigned char*>(salt.isEmpty() ? &empty : salt.data());
    if (PKCS5_PBKDF2_HMAC(passwordData, int(password.size()), saltData, int(salt.size()),
                          iterations, EVP_sha256(), int(length),
                          reinterpret_cast<unsigned char*>(key.data())) != 1) {
        qCWarning(lcCrypto) << "PBKDF2-HMAC-SHA-256 failed in the crypto library";
        return std::nullopt;
    }
    return key;
}

} // namespace clavora::engine::detail
