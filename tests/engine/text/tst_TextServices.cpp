/*
 * Checks four text operations against exact Unicode results: trimming, lower-casing, canonical
 * decomposition and the removal of combining marks. Except for the exhaustive pass over the
 * trimmable set and the mark removal, each test is a table of input and expected text. Expected
 * values are mostly spelled as code points, since composed and decomposed forms look alike on
 * screen.
 */
#include "TestMain.h"
#include "text/TextServices.h"

#include <QTest>

using namespace clavora::engine;

namespace {

// Serves both as the source of the trim rows and as the reference for trimmableSetIsExact, so a
// change here alters both tests.
constexpr char32_t kTrimmable[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0xA0,
                                   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005,
                                   0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029,
                                   0x202F, 0x205F, 0x3000, 0xFEFF};

// Gives the rows the QString their columns are declared with; a bare u"" literal has another type.
QString text16(QStringView text)
{
    return text.toString();
}

} // namespace

class TestTextServices : public QObject {
    Q_OBJECT

private slots:
    void trim_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        for (char32_t c : kTrimmable) {
            const QString blank{QChar(char16_t(c))}; // all in the BMP
            QTest::addRow("U+%04X on both ends", unsigned(c)) << blank + "a b" + blank << "a b";
        }
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blanks only") << text16(u" \t\u3000\uFEFF") << "";
        QTest::newRow("inner blanks kept")
            << text16(u"  a \u00A0\n b  ") << text16(u"a \u00A0\n b");
        // U+200B comes directly after U+200A, the last of a trimmable run, so a range one too long
        // would fail here.
        QTest::newRow("U+200B zero width space kept")
            << text16(u"\u200Ba\u200B") << text16(u"\u200Ba\u200B");
        QTest::newRow("U+0085 next line kept") << text16(u"\u0085a") << text16(u"\u0085a");
        QTest::newRow("U+180E Mongolian vowel separator kept")
            << text16(u"a\u180E") << text16(u"a\u180E");
    }
    void trim()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(trimWhitespace(text), trimmed);
    }

    // The trim rows show that listed characters are removed; this pass over all 0x110000 code
    // points also shows that no others count as trimmable. It stops at the first mismatch.
    void trimmableSetIsExact()
    {
        const auto listed = [](char32_t c) {
            return std::find(std::begin(kTrimmable), std::end(kTrimmable), c) !=
                   std::end(kTrimmable);
        };
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if (isTrimmable(c) != listed(c))
                QFAIL(qPrintable(QString::asprintf("U+%04X misclassified", unsigned(c))));
        }
    }

    void lower_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lower");
        QTest::newRow("É") << text16(u"É") << text16(u"é");
        QTest::newRow("final sigma: ΟΔΟΣ")
            << text16(u"ΟΔΟΣ") << text16(u"\u03BF\u03B4\u03BF\u03C2");
        QTest::newRow("sigma alone") << text16(u"Σ") << text16(u"\u03C3");
        QTest::newRow("final sigma before a full stop")
            << text16(u"ΑΣ.") << text16(u"\u03B1\u03C2.");
        // The apostrophe does not end the word: a letter follows it, so the first sigma takes the
        // ordinary form U+03C3 and only the last becomes U+03C2.
        QTest::newRow("sigma before an apostrophe and a letter")
            << text16(u"ΑΣ'Σ") << text16(u"\u03B1\u03C3'\u03C2");
        QTest::newRow("sigma inside a word") << text16(u"AΣb") << text16(u"a\u03C3b");
        QTest::newRow("ß unchanged") << text16(u"ß") << text16(u"ß");
        QTest::newRow("İ gives i and a combining dot") << text16(u"İ") << text16(u"i\u0307");
        QTest::newRow("no Turkish dotless i") << "DIYARBAKIR"
                                              << "diyarbakir";
        QTest::newRow("ŒUVRE") << text16(u"ŒUVRE") << text16(u"œuvre");
        QTest::newRow("outside the BMP") << text16(u"\U00010400") << text16(u"\U00010428");
        // Each İ takes two bytes in UTF-8 and its lower-case form three, so 40 bytes become 60; in
        // UTF-16, 20 units become 40. A buffer sized from the input would be too small.
        QTest::newRow("text that grows by half")
            << text16(u"İ").repeated(20) << text16(u"i\u0307").repeated(20);
        QTest::newRow("empty") << ""
                               << "";
    }
    void lower()
    {
        QFETCH(QString, text);
        QFETCH(QString, lower);
        QCOMPARE(toLowerDefault(text), lower);
    }

    void nfd_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decomposed");
        QTest::newRow("é") << text16(u"\u00E9") << text16(u"e\u0301");
        // U+1E9B splits into U+017F and U+0307. The dot below, U+0323, has a lower combining class
        // than the dot above, so it moves ahead of it.
        QTest::newRow("canonical order of marks")
            << text16(u"\u1E9B\u0323") << text16(u"\u017F\u0323\u0307");
        QTest::newRow("Hangul syllable") << text16(u"\uD55C") << text16(u"\u1112\u1161\u11AB");
        QTest::newRow("Ångström sign") << text16(u"\u212B") << text16(u"A\u030A");
        // The ligature has only a compatibility decomposition, which NFD does not apply.
        QTest::newRow("compatibility ligature untouched") << text16(u"\uFB01") << text16(u"\uFB01");
        QTest::newRow("text that triples")
            << text16(u"\uD55C").repeated(20) << text16(u"\u1112\u1161\u11AB").repeated(20);
        QTest::newRow("empty") << ""
                               << "";
    }
    void nfd()
    {
        QFETCH(QString, text);
        QFETCH(QString, decomposed);
        QCOMPARE(toNfd(text), decomposed);
    }

    // The inputs sit on the edges of the range: U+0300 and U+036F are removed, while U+0370, the
    // next code point, stays.
    void marksRemoved()
    {
        QCOMPARE(removeCombiningDiacriticalMarks(u"e\u0300\u0301x\u036F\u0323"), "ex");
        // Combining marks outside U+0300..U+036F stay.
        QCOMPARE(removeCombiningDiacriticalMarks(u"a\u1DC0\u20D7\u0370"),
                 text16(u"a\u1DC0\u20D7\u0370"));
    }
};

CLAVORA_TEST_MAIN(TestTextServices)
#include "tst_TextServices.moc"
