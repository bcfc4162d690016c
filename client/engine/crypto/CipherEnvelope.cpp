/*
 * Derives a key from a password, seals text under it into two Base64 strings and opens them again.
 * Text is first turned into UTF-8 in a SecretBytes buffer, and the overloads that take strings end
 * in those that take bytes. Failures come back as nullopt without a cause. A sealed text does not
 * carry the salt, so the caller must keep it and supply the same one to derive the same key.
 */
#include "crypto/CipherEnvelope.h"

#include "crypto/Base64.h"
#include "crypto/Random.h"
#include "crypto/detail/AesGcm.h"
#include "crypto/detail/KeyIterations.h"
#include "crypto/detail/Pbkdf2.h"
#include "text/Utf8.h"

#include <utility>

namespace clavora::engine {

namespace {

constexpr qsizetype kIvSize = 12;
constexpr qsizetype kSaltSize = 16;

} // namespace

VaultKey::VaultKey(SecretBytes bytes) : m_bytes(std::move(bytes)) {}
VaultKey::VaultKey(VaultKey&&) noexcept = default;
VaultKey& VaultKey::operator=(VaultKey&&) noexcept = default;
VaultKey::~VaultKey() = default;

std::optional<VaultKey> derivePasswordKey(QStringView password, QByteArrayView salt)
{
    SecretBytes utf8(utf8Length(password));
    // This receives only a pointer, so the buffer must already have the full length that
    // utf8Length computed.
    encodeUtf8Into(password, utf8.data());
    auto bytes = detail::pbkdf2Sha256(utf8.view(), salt, detail::passwordKeyIterations(),
                                      detail::kAes256KeySize);
    if (!bytes)
        return std::nullopt;
    return VaultKey(std::move(*bytes));
}

std::optional<SealedText> seal(QByteArrayView utf8Plaintext, const VaultKey& key)
{
    // GCM loses both secrecy and integrity when an IV repeats under one key, so each call draws
    // its own.
    const QByteArray iv = randomBytes(kIvSize);
    const auto sealed = detail::aes256GcmEncrypt(key.m_bytes.view(), iv, utf8Plaintext);
    if (!sealed)
        return std::nullopt;
    return SealedText{toBase64(*sealed), toBase64(iv)};
}

std::optional<SealedText> seal(QStringView text, const VaultKey& key)
{
    SecretBytes utf8(utf8Length(text));
    encodeUtf8Into(text, utf8.data());
    return seal(utf8.view(), key);
}

std::optional<SealedBytes> decodeSealed(QStringView encryptedData, QStringView iv)
{
    auto sealed = fromBase64(encryptedData);
    auto ivBytes = fromBase64(iv);
    if (!sealed || !ivBytes)
        return std::nullopt;
    // Only the encoding has been checked so far; judging the tag is left to the decryption.
    return SealedBytes{std::move(*sealed), std::move(*ivBytes)};
}

std::optional<SecretBytes> unsealBytes(const SealedBytes& sealed, const VaultKey& key)
{
    return detail::aes256GcmDecrypt(key.m_bytes.view(), sealed.iv, sealed.sealed);
}

std::optional<SecretBytes> unsealBytes(QStringView encryptedData, QStringView iv,
                                       const VaultKey& key)
{
    const auto sealed = decodeSealed(encryptedData, iv);
    if (!sealed)
        return std::nullopt;
    return unsealBytes(*sealed, key);
}

std::optional<QString> unseal(QStringView encryptedData, QStringView iv, const VaultKey& key)
{
    const auto bytes = unsealBytes(encryptedData, iv, key);
    if (!bytes)
        return std::nullopt;
    return decodeUtf8(bytes->view());
}

QString newSalt()
{
    return toBase64(randomBytes(kSaltSize));
}

std::optional<QByteArray> decodeSalt(QStringView saltText)
{
    return fromBase64(saltText);
}

} // namespace clavora::engine
