/*
 * Runs the crypto primitives against known answers and reports the first mismatch as an Error.
 * They come in as a table of functions, so the checks exercise whatever the caller passes;
 * system() fills that table with the engine's own. Derivation, encryption and hashing are compared
 * with fixed results, while the random source, having no expected value, is only tested for plain
 * breakdown.
 */
#include "crypto/CryptoSelfTest.h"

#include "crypto/Random.h"
#include "crypto/Sha256.h"
#include "crypto/detail/AesGcm.h"
#include "crypto/detail/Pbkdf2.h"

namespace clavora::engine {

namespace {

// RFC 7914 section 11 (c = 1, two output blocks) and the widely published c = 2 vector, so that
// both the block counter and the iteration loop are checked.
Result<void> checkPbkdf2(const CryptoPrimitives& primitives)
{
    struct Vector {
        QByteArrayView password;
        QByteArrayView salt;
        int iterations;
        // Owns its bytes, unlike the views above: fromHex returns a temporary, whereas the
        // password and salt point at string literals.
        QByteArray expected;
    };
    const Vector vectors[] = {
        {"passwd", "salt", 1,
         QByteArray::fromHex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                             "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783")},
        {"password", "salt", 2,
         QByteArray::fromHex("ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43")},
    };
    for (const Vector& vector : vectors) {
        // The expected value sets the length asked for: 64 bytes, thus two SHA-256 blocks, for the
        // first vector and 32, a single block, for the second.
        const auto derived = primitives.pbkdf2Sha256(vector.password, vector.salt,
                                                     vector.iterations, vector.expected.size());
        if (!derived || derived->view() != QByteArrayView(vector.expected))
            return failure(QStringLiteral("PBKDF2-HMAC-SHA-256 donne une valeur fausse"));
    }
    return {};
}

// McGrew and Viega, "The Galois/Counter Mode of Operation", test case 15 (AES-256, 96-bit IV).
Result<void> checkAesGcm(const CryptoPrimitives& primitives)
{
    const QByteArray key =
        QByteArray::fromHex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
    const QByteArray iv = QByteArray::fromHex("cafebabefacedbaddecaf888");
    const QByteArray plaintext =
        QByteArray::fromHex("d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
                            "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255");
    // 64 bytes of ciphertext followed directly by the 16-byte tag, 80 in all; encryption must
    // produce this layout and decryption must take it.
    const QByteArray sealed =
        QByteArray::fromHex("522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
                            "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad"
                            "b094dac5d93471bdec1a502270e3cc6c");

    const auto encrypted = primitives.aesGcmEncrypt(key, iv, plaintext);
    if (!encrypted || *encrypted != sealed)
        return failure(QStringLiteral("AES-256-GCM chiffre faux"));
    const auto opened = primitives.aesGcmDecrypt(key, iv, sealed);
    if (!opened || opened->view() != QByteArrayView(plaintext))
        return failure(QStringLiteral("AES-256-GCM déchiffre faux"));
    QByteArray tampered = sealed;
    // Flips one bit in the last byte of the tag, 0x6c to 0x6d, and leaves the ciphertext intact,
    // so only the tag comparison can notice.
    tampered[tampered.size() - 1] = char(tampered.back() ^ 0x01);
    // Here a result is the failure: a decryption that ignored the tag would have passed both
    // checks above.
    if (primitives.aesGcmDecrypt(key, iv, tampered))
        return failure(QStringLiteral("AES-256-GCM accepte une étiquette altérée"));
    return {};
}

// FIPS 180-2, "abc".
Result<void> checkSha256(const CryptoPrimitives& primitives)
{
    if (primitives.sha256("abc") !=
        QByteArray::fromHex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"))
        return failure(QStringLiteral("SHA-256 donne une valeur fausse"));
    return {};
}

// Two draws of 256 bits that are equal, or a draw of zeros, mean a broken source, not chance.
Result<void> checkRandom(const CryptoPrimitives& primitives)
{
    // Both buffers start as zeros so that a source which reports success without writing anything
    // is caught by the comparison with zeros below.
    QByteArray first(32, '\0');
    QByteArray second(32, '\0');
    if (!primitives.fillRandom(first.data(), size_t(first.size())) ||
        !primitives.fillRandom(second.data(), size_t(second.size())))
        return failure(QStringLiteral("la source aléatoire ne répond pas"));
    if (first == second || first == QByteArray(32, '\0') || second == QByteArray(32, '\0'))
        return failure(QStringLiteral("la source aléatoire répète ses valeurs"));
    return {};
}

} // namespace

CryptoPrimitives CryptoPrimitives::system()
{
    // The derivation on the fastest path this processor has, as the program uses it.
    const auto derive = [](QByteArrayView password, QByteArrayView salt, int iterations,
                           qsizetype length) {
        return detail::pbkdf2Sha256(password, salt, iterations, length);
    };
    return CryptoPrimitives{derive, &detail::aes256GcmEncrypt, &detail::aes256GcmDecrypt,
                            &engine::sha256, &engine::fillRandom};
}

Result<void> runCryptoSelfTest(const CryptoPrimitives& primitives)
{
    // The checks run in this order and stop at the first failure, so the Error returned names one
    // fault even if later primitives are wrong too.
    for (auto check : {&checkPbkdf2, &checkAesGcm, &checkSha256, &checkRandom}) {
        if (auto checked = check(primitives); !checked)
            return checked;
    }
    return {};
}

} // namespace clavora::engine
