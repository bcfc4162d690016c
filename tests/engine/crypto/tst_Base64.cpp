/*
 * Checks Base64 encoding and decoding, first against fixed tables and then on random bytes. A slot
 * ending in _data fills the rows, and Qt Test runs the slot of the same name once per row. Each
 * decoding row goes through both forms of fromBase64, UTF-16 text and UTF-8 bytes, which must
 * agree on success and on the bytes. The last two slots feed valid text back with white space
 * added.
 */
#include "TestMain.h"
#include "crypto/Base64.h"
#include "crypto/Random.h"

#include <QTest>

using namespace clavora::engine;

namespace {

// Turns a refused decode into a visible marker, so that QCOMPARE reports a mismatch instead of the
// test dereferencing an empty optional.
QByteArray orFailure(const std::optional<QByteArray>& bytes)
{
    return bytes ? *bytes : QByteArray("<failed>");
}

} // namespace

class TestBase64 : public QObject {
    Q_OBJECT

private slots:
    void encode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // RFC 4648 section 10, then the two characters beyond letters and digits.
        QTest::newRow("empty") << QByteArray() << "";
        // 'f' is 01100110: 011001 is 25, 'Z', and the remaining 10 padded to 100000 is 32, 'g'.
        // Two '=' complete the group of four.
        QTest::newRow("f") << QByteArray("f") << "Zg==";
        QTest::newRow("fo") << QByteArray("fo") << "Zm8=";
        QTest::newRow("foo") << QByteArray("foo") << "Zm9v";
        QTest::newRow("foob") << QByteArray("foob") << "Zm9vYg==";
        QTest::newRow("fooba") << QByteArray("fooba") << "Zm9vYmE=";
        QTest::newRow("foobar") << QByteArray("foobar") << "Zm9vYmFy";
        // The bits 111110 111111 1111 give 62 '+', 63 '/' and, padded to 111100, 60 '8'.
        QTest::newRow("+ and /") << QByteArray::fromHex("fbff") << "+/8=";
    }
    void encode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(toBase64(bytes), text);
        QCOMPARE(QString::fromStdString(toBase64Ascii(bytes)), text);
    }

    void decode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty text is no bytes") << "" << true << QByteArray("");
        QTest::newRow("white space only is no bytes") << " \t\n" << true << QByteArray("");
        QTest::newRow("padded") << "Zm9vYg==" << true << QByteArray("foob");
        QTest::newRow("one =") << "Zm9vYmE=" << true << QByteArray("fooba");
        QTest::newRow("no padding needed") << "Zm9vYmFy" << true << QByteArray("foobar");
        QTest::newRow("missing ==") << "Zm9vYg" << true << QByteArray("foob");
        QTest::newRow("missing =") << "Zm9vYmE" << true << QByteArray("fooba");
        QTest::newRow("line feeds") << "Zm9v\nYmFy\n" << true << QByteArray("foobar");
        QTest::newRow("tab LF FF CR space anywhere")
            << " Z\tm9\nv\fY\rg =\n= " << true << QByteArray("foob");
        // 'Y' is 011000 and 'R' is 010001. The first eight bits make 01100001, 'a', and the last
        // four, 0001, are ignored although an encoder would write "YQ".
        QTest::newRow("leftover bits dropped: YR") << "YR" << true << QByteArray("a");
        QTest::newRow("leftover bits dropped: YR==") << "YR==" << true << QByteArray("a");
        QTest::newRow("18 bits give two bytes") << "YWI" << true << QByteArray("ab");
        QTest::newRow("+ and /") << "+/8=" << true << QByteArray::fromHex("fbff");

        QTest::newRow("URL-safe -") << "Zm-v" << false << QByteArray();
        QTest::newRow("URL-safe _") << "Zm_v" << false << QByteArray();
        // A fifth character brings only six bits, too few for another byte.
        QTest::newRow("length 1 mod 4") << "Zm9vY" << false << QByteArray();
        QTest::newRow("single character") << "Z" << false << QByteArray();
        QTest::newRow("= in the middle") << "Zm=9v" << false << QByteArray();
        QTest::newRow("padding twice") << "YQ==YQ==" << false << QByteArray();
        // Padding may be left out altogether, but once a '=' is present the length without white
        // space must be a multiple of four; this one is three.
        QTest::newRow("= when length is not a multiple of 4") << "YQ=" << false << QByteArray();
        QTest::newRow("three =") << "YQ===" << false << QByteArray();
        QTest::newRow("= only") << "==" << false << QByteArray();
        QTest::newRow("vertical tab is not white space") << "YQ\v==" << false << QByteArray();
        // In UTF-8 the é takes two bytes, so the two decoders see different lengths, 8 and 9, and
        // both must refuse.
        QTest::newRow("non-ASCII letter") << QStringLiteral(u"Zm9vYé==") << false << QByteArray();
        // U+20AC stands at index 6 of sixteen characters, inside the first eight.
        QTest::newRow("character above U+00FF among eight")
            << QStringLiteral(u"Zm9vYm\u20ACyZm9vYmFy") << false << QByteArray();
        QTest::newRow("sixteen characters, two steps of eight")
            << "Zm9vYmFyZm9vYmFy" << true << QByteArray("foobarfoobar");
    }
    void decode()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QByteArray, bytes);

        const auto fromText = fromBase64(text);
        QCOMPARE(fromText.has_value(), ok);
        const QByteArray utf8 = text.toUtf8();
        const auto fromUtf8 = fromBase64(std::string_view(utf8.constData(), size_t(utf8.size())));
        QCOMPARE(fromUtf8.has_value(), ok);
        // A refused text has no value to dereference, so the bytes are compared only for accepted
        // rows.
        if (ok) {
            QCOMPARE(*fromText, bytes);
            QCOMPARE(*fromUtf8, bytes);
        }
    }

    // Lengths 0..99 cover every tail; a line break every 76 characters (MIME style) moves the
    // decoder between its fast and slow paths at every offset.
    void roundTrips()
    {
        for (int size = 0; size < 100; ++size) {
            const QByteArray bytes = randomBytes(size);
            const QString text = toBase64(bytes);
            // Integer division rounds up to whole groups of three bytes: 1 byte gives 3 / 3 * 4 =
            // 4 characters, 4 bytes give 6 / 3 * 4 = 8, and none gives 0.
            QCOMPARE(text.size(), (size + 2) / 3 * 4);
            QCOMPARE(orFailure(fromBase64(text)), bytes);

            QString wrapped;
            // 76 characters hold 57 bytes, so sizes up to 57 get a single line break at the end
            // and longer ones get one inside as well. 99 bytes make 132 characters, split 76 and
            // 56.
            for (qsizetype i = 0; i < text.size(); i += 76)
                wrapped += text.mid(i, 76) + QLatin1Char('\n');
            QCOMPARE(orFailure(fromBase64(wrapped)), bytes);
        }
    }
    void whiteSpaceAtEveryPosition()
    {
        const QString text = QStringLiteral("Zm9vYmFyYg==");
        // The bound includes text.size(), so the 12 characters give 13 places, among them the gap
        // between the two '=' and the very end.
        for (qsizetype i = 0; i <= text.size(); ++i) {
            QString spaced = text;
            spaced.insert(i, QStringLiteral(" \r\n"));
            QCOMPARE(orFailure(fromBase64(spaced)), QByteArray("foobarb"));
        }
    }
};

CLAVORA_TEST_MAIN(TestBase64)
#include "tst_Base64.moc"
