/*
 * Seals and opens data with AES-256-GCM through OpenSSL's EVP interface. Both directions check the
 * key and IV with usable, get a keyed context from start and push the data through run. They
 * differ in the tag: encryption reads it after the final step, decryption sets it before. The
 * sealed form does not contain the IV, so the caller has to supply the same one again to open it.
 */
#include "crypto/detail/AesGcm.h"

#include "EngineLogging.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <openssl/evp.h>

namespace clavora::engine::detail {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The library counts in int; larger inputs go through in slices.
constexpr qsizetype kSlice = qsizetype(1) << 30;

const unsigned char* bytes(QByteArrayView view)
{
    return reinterpret_cast<const unsigned char*>(view.data());
}

bool usable(QByteArrayView key, QByteArrayView iv)
{
    // The library gets only a pointer to the key and reads 32 bytes from it, so the size has to be
    // checked here. The upper bound on the IV keeps the cast to int in start exact.
    return key.size() == kAes256KeySize && !iv.isEmpty() && iv.size() <= INT_MAX;
}

// A context set up for one direction with the key and IV, or null.
CipherContext start(bool encrypt, QByteArrayView key, QByteArrayView iv)
{
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // The cipher is chosen in a first call and the key and IV follow in a second, because a
    // non-default IV length must be set between the two.
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr,
                          encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(iv.size()), nullptr) != 1 ||
        EVP_CipherInit_ex(context.get(), nullptr, nullptr, bytes(key), bytes(iv),
                          encrypt ? 1 : 0) != 1) {
        qCWarning(lcCrypto) << "AES-256-GCM set-up failed in the crypto library";
        return CipherContext(nullptr, &EVP_CIPHER_CTX_free);
    }
    return context;
}

// GCM is a stream mode: every input byte gives one output byte at once, and the final step
// writes nothing.
bool run(EVP_CIPHER_CTX* context, QByteArrayView input, char* output)
{
    for (qsizetype done = 0; done < input.size();) {
        // An input of 2^30 + 5 bytes goes through as one slice of 2^30 and one of 5; an empty
        // input skips the loop and succeeds.
        const qsizetype slice = std::min(kSlice, input.size() - done);
        int written = 0;
        if (EVP_CipherUpdate(context, reinterpret_cast<unsigned char*>(output + done), &written,
                             bytes(input) + done, int(slice)) != 1 ||
            written != slice)
            return false;
        done += slice;
    }
    return true;
}

} // namespace

std::optional<QByteArray> aes256GcmEncrypt(QByteArrayView key, QByteArrayView iv,
                                           QByteArrayView plaintext)
{
    if (!usable(key, iv))
        return std::nullopt;
    CipherContext context = start(true, key, iv);
    if (!context)
        return std::nullopt;
    // For 100 bytes of plaintext this holds 116: run fills the first 100 and the tag is written at
    // offset 100.
    QByteArray sealed(plaintext.size() + kGcmTagSize, Qt::Uninitialized);
    unsigned char none[16];
    int finalLength = 0;
    if (!run(context.get(), plaintext, sealed.data()) ||
        EVP_CipherFinal_ex(context.get(), none, &finalLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(kGcmTagSize),
                            sealed.data() + plaintext.size()) != 1) {
        qCWarning(lcCrypto) << "AES-256-GCM encryption failed in the crypto library";
        return std::nullopt;
    }
    return sealed;
}

std::optional<SecretBytes> aes256GcmDecrypt(QByteArrayView key, QByteArrayView iv,
                                            QByteArrayView sealed)
{
    // The size check keeps the split below from going negative. Exactly 16 bytes is a tag alone
    // and opens to an empty plaintext.
    if (!usable(key, iv) || sealed.size() < kGcmTagSize)
        return std::nullopt;
    const QByteArrayView ciphertext = sealed.first(sealed.size() - kGcmTagSize);
    QByteArray tag = sealed.last(kGcmTagSize).toByteArray(); // the library wants it writable
    CipherContext context = start(false, key, iv);
    if (!context)
        return std::nullopt;
    // Unverified plaintext sits only in this wiped buffer and is dropped when the tag fails.
    SecretBytes plaintext(ciphertext.size());
    unsigned char none[16];
    int finalLength = 0;
    // The final call compares the tags, so the expected one has to be set before it.
    if (!run(context.get(), ciphertext, plaintext.data()) ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(kGcmTagSize), tag.data()) !=
            1 ||
        EVP_CipherFinal_ex(context.get(), none, &finalLength) != 1)
        return std::nullopt;
    return plaintext;
}

} // namespace clavora::engine::detail
