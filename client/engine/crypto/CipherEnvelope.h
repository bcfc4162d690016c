#pragma once

#include "crypto/SecretBytes.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace clavora::engine {

// A sealed text as stored: Base64 of ciphertext + 16-byte tag, and Base64 of the 12-byte IV.
struct SealedText {
    QString encryptedData;
    QString iv;
};

// A sealed text's bytes: ciphertext + tag, and the IV.
struct SealedBytes {
    QByteArray sealed;
    QByteArray iv;
};

// An AES-256-GCM key. Only the envelope functions below can reach its bytes: it has no accessor,
// cannot be copied, and wipes its bytes when dropped.
class VaultKey {
public:
    VaultKey(VaultKey&&) noexcept;
    VaultKey& operator=(VaultKey&&) noexcept;
    VaultKey(const VaultKey&) = delete;
    VaultKey& operator=(const VaultKey&) = delete;
    ~VaultKey();

private:
    explicit VaultKey(SecretBytes bytes);

    friend std::optional<VaultKey> derivePasswordKey(QStringView password, QByteArrayView salt);
    friend std::optional<SealedText> seal(QByteArrayView utf8Plaintext, const VaultKey& key);
    friend std::optional<SecretBytes> unsealBytes(const SealedBytes& sealed, const VaultKey& key);

    SecretBytes m_bytes;
};

// PBKDF2-HMAC-SHA-256, 100,000 iterations, 32 bytes, from the password's UTF-8 bytes (unpaired
// surrogates as U+FFFD). Any salt length, the empty salt included. nullopt only when the crypto
// library fails.
std::optional<VaultKey> derivePasswordKey(QStringView password, QByteArrayView salt);

// AES-256-GCM under a fresh random 12-byte IV, 16-byte tag appended, no additional data.
// nullopt only when the crypto library fails.
std::optional<SealedText> seal(QByteArrayView utf8Plaintext, const VaultKey& key);
std::optional<SealedText> seal(QStringView text, const VaultKey& key); // UTF-8 first

// The plaintext bytes. nullopt, whatever the cause, for bad Base64, an empty IV, data shorter
// than the tag, or a tag that does not verify (wrong key, wrong IV, altered data).
std::optional<SecretBytes> unsealBytes(QStringView encryptedData, QStringView iv,
                                       const VaultKey& key);
// The same in two steps, so that a large text can be decoded before its key is ready: nullopt
// for bad Base64, then as above.
std::optional<SealedBytes> decodeSealed(QStringView encryptedData, QStringView iv);
std::optional<SecretBytes> unsealBytes(const SealedBytes& sealed, const VaultKey& key);
// The plaintext decoded from UTF-8 (byte-order mark dropped, malformed bytes as U+FFFD).
std::optional<QString> unseal(QStringView encryptedData, QStringView iv, const VaultKey& key);

// Base64 of 16 fresh random bytes (24 characters).
QString newSalt();
// The salt bytes: the forgiving Base64 decode.
std::optional<QByteArray> decodeSalt(QStringView saltText);

} // namespace clavora::engine
