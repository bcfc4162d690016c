/*
 * Runs the crypto self-test once on the system primitives and then once per row with a single
 * primitive replaced by a faulty one. Each row pairs a number, which selects the replacement in
 * the switch, with a piece of the French message expected. The other primitives stay real, so the
 * message must come from the check on the broken one.
 */
#include "TestMain.h"
#include "crypto/CryptoSelfTest.h"

#include <QTest>

using namespace clavora::engine;

// The start-up self-test passes on the real primitives and names the one that gives a wrong
// answer: a check that could not fail would let a broken build seal vaults.
class TestCryptoSelfTest : public QObject {
    Q_OBJECT

private slots:
    void passesOnTheSystemPrimitives()
    {
        const auto checked = runCryptoSelfTest();
        QVERIFY2(checked.ok(), qPrintable(checked.ok() ? QString() : checked.error().message));
    }

    void namesTheBrokenPrimitive_data()
    {
        // The numbers must match the switch cases below. One without a case would leave the
        // primitives intact, and the row would fail because the self-test passes.
        QTest::addColumn<int>("broken");
        QTest::addColumn<QString>("reason");
        QTest::newRow("PBKDF2 ignoring the iteration count") << 0 << "PBKDF2";
        QTest::newRow("AES-GCM with a flipped ciphertext bit") << 1 << "chiffre faux";
        QTest::newRow("AES-GCM opening without checking the tag") << 2 << "étiquette altérée";
        QTest::newRow("SHA-256 of the wrong bytes") << 3 << "SHA-256";
        QTest::newRow("random source stuck on one value") << 4 << "répète";
        QTest::newRow("random source failing") << 5 << "ne répond pas";
    }

    void namesTheBrokenPrimitive()
    {
        QFETCH(int, broken);
        QFETCH(QString, reason);
        CryptoPrimitives primitives = CryptoPrimitives::system();
        // An unbroken copy for the lambdas to capture. Calling through primitives by reference
        // instead would make a replaced function call itself without end.
        const CryptoPrimitives real = CryptoPrimitives::system();
        switch (broken) {
        case 0:
            primitives.pbkdf2Sha256 = [real](QByteArrayView password, QByteArrayView salt, int,
                                             qsizetype length) {
                // The requested iteration count is ignored and 1 is used, so the key has the right
                // length but the wrong value.
                return real.pbkdf2Sha256(password, salt, 1, length);
            };
            break;
        case 1:
            primitives.aesGcmEncrypt = [real](QByteArrayView key, QByteArrayView iv,
                                              QByteArrayView plaintext) {
                // The seal is made correctly and one bit is changed afterwards, which leaves
                // length and tag as they were.
                auto sealed = real.aesGcmEncrypt(key, iv, plaintext);
                (*sealed)[0] = char((*sealed)[0] ^ 0x80);
                return sealed;
            };
            break;
        case 2:
            // Decrypts with the tag cut off and ignored, as a careless implementation would.
            primitives.aesGcmDecrypt = [](QByteArrayView key, QByteArrayView iv,
                                          QByteArrayView sealed) -> std::optional<SecretBytes> {
                // GCM encrypts by XOR with a keystream, so sealing zeros yields the keystream
                // itself. XOR with the sealed bytes then recovers the plaintext, and since the
                // last 16 bytes are never looked at, an altered tag goes unnoticed.
                const auto reference = CryptoPrimitives::system().aesGcmEncrypt(
                    key, iv, QByteArray(sealed.size() - 16, '\0'));
                SecretBytes plain(sealed.size() - 16);
                for (qsizetype i = 0; i < plain.size(); ++i)
                    plain.data()[i] = char(sealed[i] ^ reference->at(i));
                return plain;
            };
            break;
        case 3:
            primitives.sha256 = [real](QByteArrayView bytes) {
                // Leaves out the last byte, so the digest is a valid one of another message.
                return real.sha256(bytes.chopped(1));
            };
            break;
        case 4:
            primitives.fillRandom = [](void* out, size_t size) {
                // Reports success, so only comparing the output can reveal the fault; the next
                // case reports failure instead.
                std::memset(out, 0x2a, size);
                return true;
            };
            break;
        case 5:
            primitives.fillRandom = [](void*, size_t) { return false; };
            break;
        }
        const auto checked = runCryptoSelfTest(primitives);
        QVERIFY(!checked.ok());
        QVERIFY2(checked.error().message.contains(reason), qPrintable(checked.error().message));
    }
};

CLAVORA_TEST_MAIN(TestCryptoSelfTest)
#include "tst_CryptoSelfTest.moc"
