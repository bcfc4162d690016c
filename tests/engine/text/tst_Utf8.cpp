/*
 * Pins down encodeUtf8, utf8Length, decodeUtf8 and decodeUtf8KeepBom byte by byte. The tables give
 * bytes as hex text, so that ill-formed sequences stay readable: the encode test turns its output
 * into hex before comparing, and the decode test turns the hex into bytes first. Ill-formed input
 * is expected to give U+FFFD rather than an error, in both directions. The two decoders are
 * expected to differ on a leading byte order mark, which decodeUtf8 drops and the other keeps.
 */
#include "TestMain.h"
#include "text/Utf8.h"

#include <QTest>

using namespace clavora::engine;

namespace {

// A QString from code points, so that rows name exactly what they expect. (QString::fromUcs4
// would drop a leading U+FEFF.)
QString fromCodePoints(std::initializer_list<char32_t> codePoints)
{
    QString text;
    for (char32_t c : codePoints) {
        // Code points above U+FFFF take two UTF-16 units: 0x1F600 becomes D83D DE00. The rest go
        // in as one unit, U+FEFF and U+FFFD included.
        if (QChar::requiresSurrogates(c)) {
            text += QChar(QChar::highSurrogate(c));
            text += QChar(QChar::lowSurrogate(c));
        } else {
            text += QChar(char16_t(c));
        }
    }
    return text;
}

} // namespace

class TestUtf8 : public QObject {
    Q_OBJECT

private slots:
    void encode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("empty") << "" << QByteArray("");
        QTest::newRow("one to four bytes")
            << QStringLiteral(u"aé€😀") << QByteArray("61c3a9e282acf09f9880");
        QTest::newRow("ASCII run then accent")
            << QStringLiteral(u"abcdefghé") << QByteArray("6162636465666768c3a9");
        // The literal is split after \xD800 because a hex escape takes in every hex digit that
        // follows, and b is one.
        QTest::newRow("lone high surrogate") << QStringView(u"a\xD800"
                                                            u"b")
                                                    .toString()
                                             << QByteArray("61efbfbd62");
        QTest::newRow("lone low surrogate")
            << QStringView(u"\xDC00").toString() << QByteArray("efbfbd");
        // Low before high is no pair, so each unit is replaced by itself, which gives EF BF BD
        // twice.
        QTest::newRow("pair in the wrong order")
            << QStringView(u"\xDC00\xD800").toString() << QByteArray("efbfbdefbfbd");
        QTest::newRow("high surrogate at the end")
            << QStringView(u"a\xD83D").toString() << QByteArray("61efbfbd");
    }
    void encode()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, hex);
        QCOMPARE(encodeUtf8(text).toHex(), hex);
        // Two hex digits stand for one byte, so the 10 digits of "61efbfbd62" demand a length of
        // 5. The length has to count a lone surrogate as the three bytes the encoder writes for
        // it.
        QCOMPARE(utf8Length(text), hex.size() / 2);
    }

    // Rows from the Unicode Standard's examples of U+FFFD per maximal subpart (chapter 3,
    // "U+FFFD Substitution of Maximal Subparts"), which the WHATWG decoder follows.
    void decode_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray("") << QString();
        QTest::newRow("valid one to four bytes")
            << QByteArray("61c3a9e282acf09f9880f48fbfbf")
            << fromCodePoints({0x61, 0xE9, 0x20AC, 0x1F600, 0x10FFFF});
        QTest::newRow("leading BOM dropped") << QByteArray("efbbbf61") << QString("a");
        QTest::newRow("BOM alone gives nothing") << QByteArray("efbbbf") << QString();
        QTest::newRow("two BOMs keep the second")
            << QByteArray("efbbbfefbbbf61") << fromCodePoints({0xFEFF, 0x61});
        QTest::newRow("BOM inside is kept")
            << QByteArray("61efbbbf") << fromCodePoints({0x61, 0xFEFF});
        QTest::newRow("a real U+FFFD stays one")
            << QByteArray("efbfbd") << fromCodePoints({0xFFFD});
        // F1 80 80 is a valid start cut short and gives one U+FFFD, as do E1 80 and C2. The later
        // 80 and BF bytes can start nothing, so they give one each.
        QTest::newRow("Unicode example: 61 F1 80 80 E1 80 C2 62 80 63 80 BF 64")
            << QByteArray("61f18080e180c262806380bf64")
            << fromCodePoints(
                   {0x61, 0xFFFD, 0xFFFD, 0xFFFD, 0x62, 0xFFFD, 0x63, 0xFFFD, 0xFFFD, 0x64});
        // After E0 the next byte must be at least A0, and after F0 at least 90, so 80 and 81 break
        // the sequence at once and eight bytes give eight marks.
        QTest::newRow("Unicode table 3-8, non-shortest forms: C0 AF E0 80 BF F0 81 82 41")
            << QByteArray("c0afe080bff0818241")
            << fromCodePoints(
                   {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x41});
        QTest::newRow("Unicode table 3-9, surrogates: ED A0 80 ED BF BF ED AF 41")
            << QByteArray("eda080edbfbfedaf41")
            << fromCodePoints(
                   {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x41});
        QTest::newRow("Unicode table 3-10, other ill-formed: F4 91 92 93 FF 41 80 BF 42")
            << QByteArray("f4919293ff4180bf42")
            << fromCodePoints({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x41, 0xFFFD, 0xFFFD, 0x42});
        // Here four cut-off starts, E1 80, E2, F0 91 92 and F1 BF, cover eight bytes but give only
        // four marks.
        QTest::newRow("Unicode table 3-11, truncated: E1 80 E2 F0 91 92 F1 BF 41")
            << QByteArray("e180e2f09192f1bf41")
            << fromCodePoints({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x41});
        QTest::newRow("overlong F0 80 80: three")
            << QByteArray("f08080") << fromCodePoints({0xFFFD, 0xFFFD, 0xFFFD});
        // F4 accepts only 80 to 8F as its second byte, so 90 does not continue it and each of the
        // four bytes is replaced separately.
        QTest::newRow("above U+10FFFF: F4 90 80 80")
            << QByteArray("f4908080") << fromCodePoints({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD});
        QTest::newRow("truncated at the end: E2 82")
            << QByteArray("e282") << fromCodePoints({0xFFFD});
        QTest::newRow("truncated BOM: EF BB") << QByteArray("efbb") << fromCodePoints({0xFFFD});
        QTest::newRow("bad byte after an ASCII run")
            << QByteArray("6162636465666768ff") << QStringView(u"abcdefgh\xFFFD").toString();
    }
    void decode()
    {
        QFETCH(QByteArray, hex);
        QFETCH(QString, text);
        QCOMPARE(decodeUtf8(QByteArray::fromHex(hex)), text);
    }

    void keepBomVariantKeepsIt()
    {
        QCOMPARE(decodeUtf8KeepBom(QByteArray::fromHex("efbbbf61")),
                 fromCodePoints({0xFEFF, 0x61}));
        // Keeping the mark changes nothing else: a bad byte is still replaced.
        QCOMPARE(decodeUtf8KeepBom(QByteArray::fromHex("61ff")), fromCodePoints({0x61, 0xFFFD}));
    }
};

CLAVORA_TEST_MAIN(TestUtf8)
#include "tst_Utf8.moc"
