/*
 * Compares SHA-256 and AES-256-GCM with fixed expected results, so an error shared by an encoder
 * and its decoder cannot hide. Hashing is tested on raw bytes, on text with a Base64 digest, and
 * on text converted to UTF-8 slice by slice; the text forms must agree with each other. Each GCM
 * vector is encrypted and decrypted separately, both with the tag placed after the ciphertext.
 */
#include "TestMain.h"
// Known-answer tests of the primitives under the cipher envelope, from the algorithms' own
// published vectors.
#include "crypto/Sha256.h"
#include "crypto/detail/AesGcm.h"

#include <QTest>

using namespace clavora::engine;

class TestCryptoVectors : public QObject {
    Q_OBJECT

private slots:
    void sha256_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("digestHex");
        QTest::newRow("FIPS 180-2: abc")
            << QByteArray("abc")
            << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        QTest::newRow("empty message")
            << QByteArray("")
            << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        // 56 bytes plus the 0x80 marker and the 8-byte length make 65, one more than a block
        // holds, so the padding runs into a second block.
        QTest::newRow("FIPS 180-2: 448-bit message")
            << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
            << QByteArray("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    }
    void sha256()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, digestHex);
        // The qualified name is required: inside the class, plain sha256 finds this slot and hides
        // the function. The same holds for digestText below.
        QCOMPARE(clavora::engine::sha256(message).toHex(), digestHex);
    }

    void digestText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        // This is the digest from the sha256 table in Base64: ba 78 16 splits into 46, 39, 32 and
        // 22, which is "ungW". 32 bytes give 44 characters, the last a '='.
        QTest::newRow("abc") << "abc"
                             << "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=";
        QTest::newRow("empty") << ""
                               << "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=";
        QTest::newRow("salt, colon and code") << "SaLt:0847"
                                              << "9Ez7TeGyQQVgaIfDgYttUpS1vbqPKyUwz+tkmaYXNTg=";
        // Six bytes are hashed, two for é and four for the emoji.
        QTest::newRow("hashed as UTF-8")
            << QStringLiteral(u"é😀") << "EYTR9ggVjuoJ0pdWVXWJIjFVDEA6qpEwCNhnqXz9XHY=";
        QTest::newRow("unpaired surrogate hashed as U+FFFD")
            << QStringView(u"a\xD800"
                           u"b")
                   .toString()
            << "BQh4Ezku/Bb+j/RIkgxjKOU6+GXfOUGUNmWdn/2pD3s=";
    }
    void digestText()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(clavora::engine::digestText(text), digest);
        // The same digest, encoded a slice at a time.
        QCOMPARE(QString::fromLatin1(sha256OfUtf8(text).toBase64()), digest);
    }

    // A text of many slices of 8192 code units, with a pair of surrogates across each edge
    // between them and an unpaired one at the very end, hashes as its whole UTF-8 form.
    void digestOfALongTextIsThatOfItsUtf8()
    {
        // One unit short of a slice, so the first emoji has its high surrogate at index 8191 and
        // its low one at 8192, on either side of the edge.
        QString text(8191, QLatin1Char('x'));
        // Each round adds 2 + 8190 = 8192 units, so every further emoji straddles an edge too.
        // Twelve rounds bring the text to 106495 units.
        while (text.size() < 100000)
            text += QStringLiteral(u"😀") + QString(8190, QChar(u'é'));
        // The lone surrogate becomes unit 106496, the last of exactly 13 slices. With no unit
        // after it, it can only be replaced once the text is known to have ended.
        text += QChar(0xD800);
        QByteArray utf8 = text.toUtf8();
        utf8.chop(1); // toUtf8() writes '?' for the unpaired surrogate, not U+FFFD
        utf8 += "\xEF\xBF\xBD";
        QCOMPARE(sha256OfUtf8(text).toHex(), clavora::engine::sha256(utf8).toHex());
    }

    // McGrew and Viega, "The Galois/Counter Mode of Operation", test cases 13-15: AES-256,
    // 96-bit IV, 128-bit tag, no additional data.
    void aes256Gcm_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("iv");
        QTest::addColumn<QByteArray>("plaintext");
        QTest::addColumn<QByteArray>("ciphertext");
        QTest::addColumn<QByteArray>("tag");
        const QByteArray zeroKey(32, '\0');
        const QByteArray zeroIv(12, '\0');
        // With nothing to encrypt, the sealed result is the tag alone.
        QTest::newRow("GCM test case 13: empty plaintext")
            << zeroKey << zeroIv << QByteArray() << QByteArray()
            << QByteArray::fromHex("530f8afbc74536b9a963b4f1c4cb738b");
        QTest::newRow("GCM test case 14: one zero block")
            << zeroKey << zeroIv << QByteArray(16, '\0')
            << QByteArray::fromHex("cea7403d4d606b6e074ec5d3baf39d18")
            << QByteArray::fromHex("d0d1c8a799996bf0265b98b5d48ab919");
        // Each pair of adjacent literals joins into 128 hex digits, that is 64 bytes or four AES
        // blocks.
        QTest::newRow("GCM test case 15: four blocks")
            << QByteArray::fromHex(
                   "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308")
            << QByteArray::fromHex("cafebabefacedbaddecaf888")
            << QByteArray::fromHex(
                   "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
                   "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255")
            << QByteArray::fromHex(
                   "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
                   "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad")
            << QByteArray::fromHex("b094dac5d93471bdec1a502270e3cc6c");
    }
    void aes256Gcm()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, iv);
        QFETCH(QByteArray, plaintext);
        QFETCH(QByteArray, ciphertext);
        QFETCH(QByteArray, tag);

        const auto sealed = detail::aes256GcmEncrypt(key, iv, plaintext);
        QVERIFY(sealed);
        // Fixes the layout callers depend on: ciphertext first, then the 16 tag bytes. Hex keeps a
        // mismatch readable.
        QCOMPARE(sealed->toHex(), (ciphertext + tag).toHex());

        // Opens the published bytes rather than the result above, so decryption is judged
        // independently of encryption.
        const auto opened = detail::aes256GcmDecrypt(key, iv, ciphertext + tag);
        QVERIFY(opened);
        QCOMPARE(opened->view().toByteArray().toHex(), plaintext.toHex());
    }

    void aes256GcmRefusesBadParameters()
    {
        const QByteArray key(32, '\0');
        const QByteArray iv(12, '\0');
        // 16 bytes would be a valid AES key, but these functions take only 32-byte ones.
        QVERIFY2(!detail::aes256GcmEncrypt(QByteArray(16, '\0'), iv, "x"), "AES-128 key");
        QVERIFY2(!detail::aes256GcmEncrypt(key, QByteArray(), "x"), "empty IV");
        QVERIFY2(!detail::aes256GcmDecrypt(key, QByteArray(), QByteArray(16, '\0')), "empty IV");
        // Taking a 16-byte tag from 15 bytes would leave a ciphertext length of -1, so the length
        // must be checked before the split.
        QVERIFY2(!detail::aes256GcmDecrypt(key, iv, QByteArray(15, '\0')), "shorter than a tag");
    }
};

CLAVORA_TEST_MAIN(TestCryptoVectors)
#include "tst_CryptoVectors.moc"
