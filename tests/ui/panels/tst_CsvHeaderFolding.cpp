/*
 * Runs normaliseCsvHeader over a table of header names while Turkish is the default locale. The
 * rows together fix the rule: lower-case, strip the accents, then keep nothing but unaccented
 * Latin letters and digits. The test function swaps the locale around the single call and compares
 * afterwards.
 */
#include "CsvImport.h"
#include "TestMain.h"

#include <QLocale>
#include <QTest>

using namespace clavora::ui;

class TestCsvHeaderFolding : public QObject {
    Q_OBJECT

private slots:
    // Header names fold case without regard to the user's locale: under a Turkish locale "I"
    // must still become "i", and "İ" its "i" plus a dot that the mark removal drops.
    void headerFolding_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("expected");
        QTest::newRow("capitals") << QStringLiteral("IDENTIFIANT") << QStringLiteral("identifiant");
        QTest::newRow("dotted capital I")
            << QStringLiteral("İDENTİFİANT") << QStringLiteral("identifiant");
        QTest::newRow("accents and apostrophe")
            << QStringLiteral(" Nom d'Utilisateur ") << QStringLiteral("nomdutilisateur");
        // An "e" followed by a combining accent must fold like the single accented character.
        QTest::newRow("decomposed accent")
            << QStringLiteral("Ve\u0301rifie\u0301") << QStringLiteral("verifie");
        QTest::newRow("precomposed capital accent")
            << QStringLiteral("ÉCOLE") << QStringLiteral("ecole");
        // The letter has no decomposition into plain ones, so it drops out and leaves "strae", not
        // "strasse".
        QTest::newRow("sharp s is not expanded")
            << QStringLiteral("Straße") << QStringLiteral("strae");
        QTest::newRow("oe ligature is not decomposed")
            << QStringLiteral("Cœur") << QStringLiteral("cur");
        QTest::newRow("final sigma and Greek dropped")
            << QStringLiteral("ΟΔΟΣ Site") << QStringLiteral("site");
        QTest::newRow("digits kept, punctuation gone")
            << QStringLiteral("E-mail_2 (pro)") << QStringLiteral("email2pro");
        QTest::newRow("no-break spaces trimmed and removed")
            << QStringLiteral("\u00a0Mot\u202fde passe\u3000") << QStringLiteral("motdepasse");
    }

    void headerFolding()
    {
        QFETCH(QString, header);
        QFETCH(QString, expected);
        // A default-constructed QLocale copies the current default. It is put back before the
        // comparison, because a failing QCOMPARE returns at once and would leave Turkish set for
        // the following rows.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        const QString folded = normaliseCsvHeader(header);
        QLocale::setDefault(previous);
        QCOMPARE(folded, expected);
    }
};

CLAVORA_TEST_MAIN(TestCsvHeaderFolding)
#include "tst_CsvHeaderFolding.moc"
