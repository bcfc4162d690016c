/*
 * Pins down how JSON text is read and written, down to the byte, so that the output matches a
 * JavaScript engine's. Most tests send text through parseJson and then through toCompactJson or
 * toIndentedJson, comparing UTF-8 bytes; the number tests start from values built in C++ and
 * exercise the writer alone. Inputs fall into three groups: those that round-trip, those that are
 * repaired on the way in, and those that must be refused. A repair must never rescue a text that
 * also has a syntax error.
 */
#include "TestMain.h"
#include "text/Json.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace clavora::engine;

// Lets Json be a column type in numbers_data and be fetched again in numbers; QTest carries its
// columns through the meta-type system.
Q_DECLARE_METATYPE(clavora::engine::Json)

namespace {

// The view borrows the bytes, so the array must outlive its use. The length is passed along, so a
// NUL byte would not end the text early.
std::string_view viewOf(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

// A refused text gives "<failed>", which is not JSON and so cannot equal an expected result; a
// table row then reports the failure as an ordinary mismatch.
QByteArray compactOrFailure(const QByteArray& text)
{
    const auto value = parseJson(viewOf(text));
    return value ? QByteArray::fromStdString(toCompactJson(*value)) : QByteArray("<failed>");
}

// nested(2) gives "[[]]": the depth counts the brackets open at once, and the innermost list is
// empty.
QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

} // namespace

class TestJson : public QObject {
    Q_OBJECT

private slots:
    // Expected texts are what JSON.stringify(JSON.parse(input)) and
    // JSON.stringify(JSON.parse(input), null, 2) give in a JavaScript engine.
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("compact");
        QTest::addColumn<QByteArray>("indented");
        QTest::newRow("white space dropped, member order kept")
            << QByteArray(R"( { "b" : 1 , "a" : [ true , false , null ] } )")
            << QByteArray(R"({"b":1,"a":[true,false,null]})")
            << QByteArray("{\n  \"b\": 1,\n  \"a\": [\n    true,\n    false,\n    null\n  ]\n}");
        // The second "b" overwrites the value in the slot of the first, so 3 comes out ahead of
        // "a". Removing and appending would give a, b instead.
        QTest::newRow("repeated member keeps its first place and its last value")
            << QByteArray(R"({"b":1,"a":2,"b":3})") << QByteArray(R"({"b":3,"a":2})")
            << QByteArray("{\n  \"b\": 3,\n  \"a\": 2\n}");
        QTest::newRow("escapes: only quote, backslash and controls; U+2028 and DEL raw")
            << QByteArray(
                   R"("\u0000\u001F\u0008\u000c\n\r\t\"\\\/\u007f\u2028\u2029\u00e9\ud83d\ude00")")
            << QByteArray(R"("\u0000\u001f\b\f\n\r\t\"\\/)"
                          "\x7f\xE2\x80\xA8\xE2\x80\xA9\xC3\xA9\xF0\x9F\x98\x80\"")
            << QByteArray(R"("\u0000\u001f\b\f\n\r\t\"\\/)"
                          "\x7f\xE2\x80\xA8\xE2\x80\xA9\xC3\xA9\xF0\x9F\x98\x80\"");
        // Numbers pass through a double and print with the fewest digits that identify it.
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it comes out one lower.
        // Exponent form starts at 1e21 and at 1e-7: 1e20 and 0.000001 are still written out in
        // full. Negative zero loses its sign.
        QTest::newRow("numbers as JavaScript prints them")
            << QByteArray("[1.0,1E2,-0.0,1e400,18446744073709551616,12345678901234567890,"
                          "1700000000000,-1700000000000,0.1,1e21,1e20,1e-7,123e-20,5e-7,0.000001,"
                          "9007199254740993,1.5e300,-2.5]")
            << QByteArray("[1,100,0,null,18446744073709552000,12345678901234567000,1700000000000,"
                          "-1700000000000,0.1,1e+21,100000000000000000000,1e-7,1.23e-18,5e-7,"
                          "0.000001,9007199254740992,1.5e+300,-2.5]")
            << QByteArray("[\n  1,\n  100,\n  0,\n  null,\n  18446744073709552000,\n  "
                          "12345678901234567000,\n  1700000000000,\n  -1700000000000,\n  0.1,\n  "
                          "1e+21,\n  100000000000000000000,\n  1e-7,\n  1.23e-18,\n  5e-7,\n  "
                          "0.000001,\n  9007199254740992,\n  1.5e+300,\n  -2.5\n]");
        // Empty lists and objects stay closed on one line in the indented form, at whatever depth
        // they stand.
        QTest::newRow("nested empty list and object")
            << QByteArray(R"({"a":[],"b":{},"c":[[],{}],"d":[{"e":[]}]})")
            << QByteArray(R"({"a":[],"b":{},"c":[[],{}],"d":[{"e":[]}]})")
            << QByteArray("{\n  \"a\": [],\n  \"b\": {},\n  \"c\": [\n    [],\n    {}\n  ],\n  "
                          "\"d\": [\n    {\n      \"e\": []\n    }\n  ]\n}");
        QTest::newRow("non-ASCII text written as is")
            << QByteArray("{\"nom\":\"Zo\xC3\xA9 \xE2\x82\xAC\"}")
            << QByteArray("{\"nom\":\"Zo\xC3\xA9 \xE2\x82\xAC\"}")
            << QByteArray("{\n  \"nom\": \"Zo\xC3\xA9 \xE2\x82\xAC\"\n}");
        QTest::newRow("top-level number")
            << QByteArray(" 42 ") << QByteArray("42") << QByteArray("42");
        QTest::newRow("top-level string")
            << QByteArray(R"("x")") << QByteArray(R"("x")") << QByteArray(R"("x")");
        QTest::newRow("empty member name") << QByteArray(R"({"":""})") << QByteArray(R"({"":""})")
                                           << QByteArray("{\n  \"\": \"\"\n}");
    }
    void roundTrip()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, compact);
        QFETCH(QByteArray, indented);
        // One parsed value feeds both writers, so a difference between the two results comes from
        // the writing and not from the reading.
        const auto value = parseJson(viewOf(input));
        QVERIFY(value);
        QCOMPARE(QByteArray::fromStdString(toCompactJson(*value)), compact);
        QCOMPARE(QByteArray::fromStdString(toIndentedJson(*value)), indented);
    }

    // Objects past a handful of members find repeats through a hash map instead of a scan.
    void repeatedNamesInLargeObject()
    {
        // Twenty distinct names come first, then k3 and k0 again with texts in place of numbers.
        // The repeats must find their old places, so the result still has twenty members, with k0
        // first.
        QByteArray many = "{";
        for (int i = 0; i < 20; ++i)
            many += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
        many += R"("k3":"x","k0":"y"})";
        QCOMPARE(
            compactOrFailure(many),
            QByteArray(R"({"k0":"y","k1":1,"k2":2,"k3":"x","k4":4,"k5":5,"k6":6,"k7":7,"k8":8,)"
                       R"("k9":9,"k10":10,"k11":11,"k12":12,"k13":13,"k14":14,"k15":15,)"
                       R"("k16":16,"k17":17,"k18":18,"k19":19})"));
    }

    // Texts that JSON.parse reads although a strict UTF-8 parser would refuse them.
    void repairs_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("compact");
        // FF is one bad byte, and E2 82 is the start of a character cut off by "z", so each gives
        // one mark. F0 80 80 and ED A0 80 break off at their second byte, so each of their three
        // bytes gives its own: two marks before "z", six after it.
        QTest::newRow("malformed UTF-8 in a string: one U+FFFD per maximal subpart")
            << QByteArray("[\"a\xFF\xE2\x82z\xF0\x80\x80\xED\xA0\x80\"]")
            << QByteArray("[\"a" + QByteArray("\xEF\xBF\xBD").repeated(2) + "z" +
                          QByteArray("\xEF\xBF\xBD").repeated(6) + "\"]");
        // Multi-byte characters follow eleven plain letters, which would expose a fast path for
        // ASCII that resumes at the wrong byte. The value is a genuine U+FFFD and must pass
        // through unchanged.
        QTest::newRow("valid UTF-8 after an ASCII run is kept")
            << QByteArray("{\"abcdefghijk\xC3\xA9\xF0\x9F\x98\x80\":\"\xEF\xBF\xBD\"}")
            << QByteArray("{\"abcdefghijk\xC3\xA9\xF0\x9F\x98\x80\":\"\xEF\xBF\xBD\"}");
        QTest::newRow("escaped unpaired surrogates become U+FFFD")
            << QByteArray(R"(["\ud800x","\uDC00"])")
            << QByteArray("[\"\xEF\xBF\xBDx\",\"\xEF\xBF\xBD\"]");
        QTest::newRow("an escaped pair stays one character")
            << QByteArray(R"(["\ud83d\ude00","\ud83d"])")
            << QByteArray("[\"\xF0\x9F\x98\x80\",\"\xEF\xBF\xBD\"]");
        QTest::newRow("an escaped backslash before u is no escape")
            << QByteArray(R"(["\\ud800","\ud800"])")
            << QByteArray("[\"\\\\ud800\",\"\xEF\xBF\xBD\"]");
        // Neither the exponent nor the digits decide alone: 1000e306 is 1e309 and too large, while
        // 0.0000e400 is zero whatever its exponent. 1e-400 is too small and becomes 0. The quoted
        // 1e400 is text and stays, and the largest double must not be caught.
        QTest::newRow("numbers beyond a double become null, as Infinity is written")
            << QByteArray(
                   R"([1e309,-1e400,1000e306,1e-400,0.0000e400,"1e400",1.7976931348623157e308])")
            << QByteArray(R"([null,null,null,0,0,"1e400",1.7976931348623157e+308])");
        // Adjusting these exponents for the digits around the point would overflow a signed 64-bit
        // integer: 10e9223372036854775807 has its leading digit one place higher still. A wrapped
        // sum would swap null and 0.
        QTest::newRow("exponents at the edge of a 64-bit integer")
            << QByteArray(R"([10e9223372036854775807,0.001e-9223372036854775807,)"
                          R"(12e18446744073709551615,1e-9223372036854775808])")
            << QByteArray("[null,0,null,0]");
        QTest::newRow("member names are repaired too")
            << QByteArray(R"({"\udfff":1})") << QByteArray("{\"\xEF\xBF\xBD\":1}");
    }
    void repairs()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, compact);
        QCOMPARE(compactOrFailure(input), compact);
    }

    void parseFailures_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("empty text") << QByteArray("");
        QTest::newRow("white space only") << QByteArray(" \n");
        QTest::newRow("trailing garbage") << QByteArray("{} x");
        QTest::newRow("two values") << QByteArray("{}{}");
        QTest::newRow("single quotes") << QByteArray("{'a':1}");
        QTest::newRow("trailing comma in a list") << QByteArray("[1,]");
        QTest::newRow("trailing comma in an object") << QByteArray(R"({"a":1,})");
        QTest::newRow("leading zero") << QByteArray("01");
        QTest::newRow("NaN") << QByteArray("NaN");
        QTest::newRow("comment") << QByteArray("/* c */ {}");
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{}");
        QTest::newRow("unclosed list") << QByteArray("[");
        QTest::newRow("raw tab in a string") << QByteArray("\"a\tb\"");
        QTest::newRow("unknown escape") << QByteArray(R"("\x")");
        QTest::newRow("vertical tab is no JSON white space") << QByteArray("\v1");
        QTest::newRow("U+2028 is no JSON white space") << QByteArray("\xE2\x80\xA8 1");
        QTest::newRow("malformed UTF-8 outside a string") << QByteArray("[1]\xFF");
        // The surrogate alone would be repaired, but the trailing comma still makes the whole text
        // invalid.
        QTest::newRow("unpaired surrogate escape and a syntax error")
            << QByteArray(R"(["\ud800",])");
        // One level past the limit; deepestAcceptedNesting checks that 512 levels still parse.
        // Objects count towards the limit just as lists do.
        QTest::newRow("513 nested lists") << nested(513);
        QTest::newRow("513 nested objects")
            << QByteArray(R"({"a":)").repeated(513) + "1" + QByteArray("}").repeated(513);
        QTest::newRow("lone minus") << QByteArray("-");
        QTest::newRow("point without digits") << QByteArray("1.");
        QTest::newRow("no digit before the point") << QByteArray(".5");
        QTest::newRow("exponent without digits") << QByteArray("1e");
        QTest::newRow("plus sign") << QByteArray("+1");
        QTest::newRow("hexadecimal") << QByteArray("0x10");
        QTest::newRow("truncated literal") << QByteArray("tru");
        QTest::newRow("longer literal") << QByteArray("nulll");
        QTest::newRow("missing comma") << QByteArray("[1 2]");
        QTest::newRow("missing colon") << QByteArray(R"({"a" 1})");
        QTest::newRow("number as member name") << QByteArray("{1:2}");
        QTest::newRow("unterminated string") << QByteArray("\"abc");
        QTest::newRow("short unicode escape") << QByteArray(R"("\u12")");
        // The same rule for numbers: turning 1e400 into null must not hide the trailing comma.
        QTest::newRow("number overflow and a syntax error") << QByteArray("[1e400,]");
    }
    void parseFailures()
    {
        QFETCH(QByteArray, input);
        QVERIFY(!parseJson(viewOf(input)));
    }

    // Together with the 513-level rows above, this fixes the limit from both sides.
    void deepestAcceptedNesting() { QCOMPARE(compactOrFailure(nested(512)), nested(512)); }

    void numbers_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("milliseconds")
            << Json(int64_t(1700000000000)) << QByteArray("1700000000000");
        QTest::newRow("2^53 exact") << Json(int64_t(1) << 53) << QByteArray("9007199254740992");
        // The value is held as an exact integer, 18446744073709551615, yet must print like the
        // double nearest to it. Writing the integer's own digits would differ from what JavaScript
        // prints.
        QTest::newRow("largest unsigned, as a double prints")
            << Json(std::numeric_limits<uint64_t>::max()) << QByteArray("18446744073709552000");
        QTest::newRow("smallest signed, as a double prints")
            << Json(std::numeric_limits<int64_t>::min()) << QByteArray("-9223372036854776000");
        QTest::newRow("half") << Json(0.5) << QByteArray("0.5");
        QTest::newRow("one third") << Json(1.0 / 3) << QByteArray("0.3333333333333333");
        QTest::newRow("small negative") << Json(-1e-7) << QByteArray("-1e-7");
        QTest::newRow("smallest subnormal") << Json(5e-324) << QByteArray("5e-324");
        QTest::newRow("largest double")
            << Json(std::numeric_limits<double>::max()) << QByteArray("1.7976931348623157e+308");
        QTest::newRow("negative zero") << Json(-0.0) << QByteArray("0");
        QTest::newRow("NaN") << Json(std::nan("")) << QByteArray("null");
        // JSON has no notation for infinity or NaN, so the writer puts null, whatever the sign.
        QTest::newRow("infinity") << Json(-std::numeric_limits<double>::infinity())
                                  << QByteArray("null");
    }
    void numbers()
    {
        QFETCH(Json, value);
        QFETCH(QByteArray, text);
        QCOMPARE(QByteArray::fromStdString(toCompactJson(value)), text);
    }

    void textConversions()
    {
        // The text ends in a lone high surrogate, which UTF-8 cannot carry. jsonFromText replaces
        // it with U+FFFD, so reading back gives that character and not the original unit.
        const QString text = QStringView(u"é😀\"\n\xD800").toString();
        const Json value = jsonFromText(text);
        QCOMPARE(QByteArray::fromStdString(toCompactJson(value)),
                 QByteArray("\"\xC3\xA9\xF0\x9F\x98\x80\\\"\\n\xEF\xBF\xBD\""));
        QCOMPARE(jsonString(value), QStringView(u"é😀\"\n\xFFFD").toString());
        // A value that is not a string gives an empty text; the number is not converted to "42".
        QCOMPARE(jsonString(Json(42)), QString());
        QCOMPARE(jsonString(Json()), QString());
        // A string value is a text already: its leading U+FEFF is content, not a byte-order mark.
        QCOMPARE(jsonString(parseJson(R"("\ufeffx")").value()), QStringView(u"\uFEFFx").toString());
    }
};

CLAVORA_TEST_MAIN(TestJson)
#include "tst_Json.moc"
