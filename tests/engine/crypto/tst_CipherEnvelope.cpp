/*
 * Checks that text and bytes sealed under a password-derived key open again, and that damaged
 * seals do not. A seal is a pair of Base64 texts, the ciphertext followed by its tag and the IV,
 * and opening needs both plus the key. initTestCase derives one key that the slots share unless
 * they test derivation itself. To check derivation, a seal is opened by the raw AES-GCM function
 * with key bytes written in the table.
 */
#include "TestMain.h"
#include "crypto/Base64.h"
#include "crypto/CipherEnvelope.h"
#include "crypto/detail/AesGcm.h"

#include <QTest>

using namespace clavora::engine;

namespace {

// One kind of damage per table row. The switch in tamperedSealsDoNotOpen has no default, so a
// value added here without a case leaves the seal intact and its row fails.
enum class Tamper {
    CiphertextByte,
    TagByte,
    IvByte,
    KeyFromOtherSalt,
    IvOfOtherSeal,
    ShorterThanTag,
    DataNotBase64,
    IvNotBase64,
    EmptyIv,
};

// The Base64 text with one bit of one byte flipped; a negative index counts from the end.
QString flipByte(const QString& base64, qsizetype index)
{
    // The bit is flipped in the decoded bytes, so the result is still valid Base64 and the refusal
    // comes from authentication, not from decoding.
    QByteArray bytes = fromBase64(base64).value();
    bytes[index < 0 ? bytes.size() + index : index] ^= 0x01;
    return toBase64(bytes);
}

} // namespace

// addColumn and QFETCH pass column values through Qt's meta-type system, which has to know the
// enum. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(Tamper)

class TestCipherEnvelope : public QObject {
    Q_OBJECT

private:
    const QByteArray m_salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    // Empty until initTestCase fills it. The other slots dereference it unchecked, because Qt Test
    // runs none of them when initTestCase fails.
    std::optional<VaultKey> m_key;

private slots:
    void initTestCase()
    {
        // Derived once for the whole class, since the many PBKDF2 iterations are slow by design.
        m_key = derivePasswordKey(u"correct horse", m_salt);
        QVERIFY(m_key);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened");
        QTest::newRow("empty text") << ""
                                    << "";
        QTest::newRow("French text and an emoji")
            << QStringLiteral(u"Éléonore ≠ 😀") << QStringLiteral(u"Éléonore ≠ 😀");
        QTest::newRow("100,000 characters") << QString(100000, u'a') << QString(100000, u'a');
        // The literal is split because a hex escape takes every hex digit that follows: in one
        // piece, the 'b' would become part of the escape. The U+FEFF row is split before "abc" for
        // the same reason.
        QTest::newRow("unpaired surrogate is sealed as U+FFFD") << QStringView(u"a\xD800"
                                                                               u"b")
                                                                       .toString()
                                                                << QStringView(u"a\xFFFD"
                                                                               u"b")
                                                                       .toString();
        QTest::newRow("a leading U+FEFF is dropped on opening, as a web UTF-8 decoder does")
            << QStringView(u"\xFEFF"
                           u"abc")
                   .toString()
            << "abc";
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QString, opened);
        const auto sealed = seal(text, *m_key);
        QVERIFY(sealed);
        // 12 IV bytes are four groups of three, so 16 characters without padding.
        QCOMPARE(sealed->iv.size(), 16);
        QCOMPARE(fromBase64(sealed->iv)->size(), 12);
        const auto result = unseal(sealed->encryptedData, sealed->iv, *m_key);
        QVERIFY(result);
        QCOMPARE(*result, opened);
    }

    void bytesOpenUnchanged()
    {
        // The length is given because the data contains a zero byte, which would otherwise end it.
        // The first three bytes are a UTF-8 byte order mark and 0xFF is never valid UTF-8, so any
        // text decoding on the way would alter the result.
        const QByteArray bytes("\xEF\xBB\xBF\xFF\x00 raw", 9);
        const auto sealed = seal(QByteArrayView(bytes), *m_key);
        QVERIFY(sealed);
        const auto opened = unsealBytes(sealed->encryptedData, sealed->iv, *m_key);
        QVERIFY(opened);
        QCOMPARE(opened->view(), QByteArrayView(bytes));
    }

    void emptyTextSealsToTheTagAlone()
    {
        const auto sealed = seal(u"", *m_key);
        QVERIFY(sealed);
        // GCM ciphertext is as long as its plaintext, here zero, which leaves the 16-byte tag: six
        // groups of four characters, 24 in all.
        QCOMPARE(sealed->encryptedData.size(), 24);
        QCOMPARE(fromBase64(sealed->encryptedData)->size(), detail::kGcmTagSize);
        const auto opened = unseal(sealed->encryptedData, sealed->iv, *m_key);
        QVERIFY(opened);
        QVERIFY(opened->isEmpty());
    }

    void sameTextSealedTwiceDiffers()
    {
        const auto first = seal(u"même texte", *m_key);
        const auto second = seal(u"même texte", *m_key);
        QVERIFY(first && second);
        // Each seal needs its own IV. Under one key, a repeated IV repeats the keystream, and the
        // XOR of two ciphertexts would then equal the XOR of their plaintexts.
        QVERIFY(first->iv != second->iv);
        QVERIFY(first->encryptedData != second->encryptedData);
        QCOMPARE(unseal(second->encryptedData, second->iv, *m_key).value_or(QString()),
                 QStringLiteral(u"même texte"));
    }

    void tamperedSealsDoNotOpen_data()
    {
        QTest::addColumn<Tamper>("tamper");
        QTest::newRow("one ciphertext byte changed: GCM authenticates every byte")
            << Tamper::CiphertextByte;
        QTest::newRow("one tag byte changed: the tag no longer matches") << Tamper::TagByte;
        QTest::newRow("one IV byte changed: another IV gives another keystream and tag")
            << Tamper::IvByte;
        QTest::newRow("the right password with another salt: another key, as a wrong password")
            << Tamper::KeyFromOtherSalt;
        QTest::newRow("the IV of another seal: the tag was made under a different IV")
            << Tamper::IvOfOtherSeal;
        QTest::newRow("data shorter than a tag: nothing can be verified") << Tamper::ShorterThanTag;
        QTest::newRow("data not Base64: the stored text was damaged") << Tamper::DataNotBase64;
        QTest::newRow("IV not Base64: the stored text was damaged") << Tamper::IvNotBase64;
        QTest::newRow("empty IV: AES-GCM refuses it") << Tamper::EmptyIv;
    }
    void tamperedSealsDoNotOpen()
    {
        QFETCH(Tamper, tamper);
        const QString text = QStringLiteral(u"Coffre: mot de passe 1234");
        const auto sealed = seal(text, *m_key);
        const auto other = seal(text, *m_key);
        QVERIFY(sealed && other);
        // The untouched seal must open first; otherwise the refusals below would prove nothing
        // about the damage.
        QCOMPARE(unseal(sealed->encryptedData, sealed->iv, *m_key).value_or(QString()), text);

        QString data = sealed->encryptedData;
        QString iv = sealed->iv;
        std::optional<VaultKey> otherKey;
        switch (tamper) {
        case Tamper::CiphertextByte:
            // The text is 25 ASCII bytes, so bytes 0 to 24 are ciphertext and 25 to 40 are the
            // tag. Index 3 falls in the first part, and -1 below means byte 40, in the second.
            data = flipByte(data, 3);
            break;
        case Tamper::TagByte:
            data = flipByte(data, -1);
            break;
        case Tamper::IvByte:
            iv = flipByte(iv, 0);
            break;
        case Tamper::KeyFromOtherSalt:
            otherKey = derivePasswordKey(u"correct horse", QByteArray(16, 'x'));
            QVERIFY(otherKey);
            break;
        case Tamper::IvOfOtherSeal:
            iv = other->iv;
            break;
        case Tamper::ShorterThanTag:
            data = toBase64(QByteArray(15, '\0'));
            break;
        case Tamper::DataNotBase64:
            // '-' and '_' belong to the URL-safe alphabet, which the decoder refuses. Replacing a
            // character keeps the length right, so the alphabet alone is at fault.
            data.replace(0, 1, QLatin1Char('-'));
            break;
        case Tamper::IvNotBase64:
            iv.replace(0, 1, QLatin1Char('_'));
            break;
        case Tamper::EmptyIv:
            iv.clear();
            break;
        }
        // Both branches are lvalues of the same type, so this binds to the existing key without
        // copying it.
        const VaultKey& key = otherKey ? *otherKey : *m_key;
        QVERIFY(!unseal(data, iv, key));
        QVERIFY(!unsealBytes(data, iv, key));
    }

    // The derived key must be PBKDF2-HMAC-SHA-256 with 100,000 iterations over the password's
    // UTF-8 bytes: a seal under it opens with the key bytes computed independently.
    void derivedKeyIsPbkdf2OfUtf8Password_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<QByteArray>("keyHex");
        QTest::newRow("accented password, 16-byte salt")
            << QStringLiteral(u"pässwörd") << QByteArray("0123456789abcdef")
            << QByteArray("a54b063bc62778a12e4f89a579e57f8fec3198afd852147ed17ee3700afe5e30");
        QTest::newRow("empty password, empty salt")
            << "" << QByteArray()
            << QByteArray("64a868d4b23af696d3734d0b814d04cdd1ac280128e97653a05f32b49c13a29a");
        // The bytes hashed are 61 EF BF BD 62, with U+FFFD in place of the lone surrogate.
        QTest::newRow("unpaired surrogate taken as U+FFFD")
            << QStringView(u"a\xD800"
                           u"b")
                   .toString()
            << QByteArray("sel")
            << QByteArray("d22e3ceb1ca604dc8e835011adc2c98840571091e27ebbe83154495795fcac00");
    }
    void derivedKeyIsPbkdf2OfUtf8Password()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, salt);
        QFETCH(QByteArray, keyHex);
        const auto key = derivePasswordKey(password, salt);
        QVERIFY(key);
        const auto sealed = seal(u"x", *key);
        QVERIFY(sealed);
        // A different hash, iteration count, salt or password encoding would give another key, and
        // the tag check would then refuse to open the seal.
        const auto opened =
            detail::aes256GcmDecrypt(QByteArray::fromHex(keyHex), fromBase64(sealed->iv).value(),
                                     fromBase64(sealed->encryptedData).value());
        QVERIFY(opened);
        QCOMPARE(opened->view(), QByteArrayView("x"));
    }

    void newSaltsAreFreshSixteenBytes()
    {
        const QString first = newSalt();
        const QString second = newSalt();
        // 16 bytes need six groups of four characters, the last one padded with "==".
        QCOMPARE(first.size(), 24);
        QCOMPARE(decodeSalt(first).value().size(), 16);
        QVERIFY(first != second);
        // '!' lies outside the Base64 alphabet.
        QVERIFY(!decodeSalt(u"not base64!"));
    }
};

CLAVORA_TEST_MAIN(TestCipherEnvelope)
#include "tst_CipherEnvelope.moc"
