#include "crypto/Sha256.h"

#include "crypto/Base64.h"
#include "crypto/SecretBytes.h"
#include "text/Utf8.h"

#include <memory>
#include <openssl/evp.h>

namespace clavora::engine {

QByteArray sha256(QByteArrayView bytes)
{
    QByteArray digest(32, Qt::Uninitialized);
    unsigned int length = 0;
    // Cannot fail for SHA-256 from the default provider short of memory exhaustion.
    if (EVP_Digest(bytes.data(), size_t(bytes.size()),
                   reinterpret_cast<unsigned char*>(digest.data()), &length, EVP_sha256(),
                   nullptr) != 1)
        qFatal("SHA-256 failed");
    return digest;
}

QString digestText(QStringView text)
{
    // The text may hold a code; its bytes go to a buffer that is wiped.
    SecretBytes utf8(utf8Length(text));
    encodeUtf8Into(text, utf8.data());
    return toBase64(sha256(utf8.view()));
}

QByteArray sha256OfUtf8(QStringView text)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    bool ok = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
    ok = ok && forEachUtf8Slice(text, [&](QByteArrayView utf8) {
             return EVP_DigestUpdate(context.get(), utf8.data(), size_t(utf8.size())) == 1;
         });
    QByteArray digest(32, Qt::Uninitialized);
    unsigned int length = 0;
    // Cannot fail for SHA-256 from the default provider short of memory exhaustion.
    if (!ok || EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char*>(digest.data()),
                                  &length) != 1)
        qFatal("SHA-256 failed");
    return digest;
}

} // namespace clavora::engine
