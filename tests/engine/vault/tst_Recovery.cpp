/*
 * Follows recovery answers from typed text to an opened record. normaliseAnswer trims the ends and
 * removes case and accents, joinAnswers puts the normalised answers together, and a sealed record
 * must open for any answers that give the same joined text. The expected results are exact,
 * because a changed normalisation could keep existing records from opening.
 */
#include "TestMain.h"
#include "vault/Recovery.h"

#include <QTest>

using namespace clavora::engine;

class TestRecovery : public QObject {
    Q_OBJECT

private slots:
    void normaliseAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("accents and blanks") << "  Éléonore \t"
                                            << "eleonore";
        QTest::newRow("hyphenated town") << "Saint-Étienne"
                                         << "saint-etienne";
        QTest::newRow("inner blanks stay") << "Jules  Ferry"
                                           << "jules  ferry";
        QTest::newRow("no-break and ideographic spaces trimmed")
            << QString::fromUtf8("\u00A0\u3000Zoé\u2028\uFEFF") << "zoe";
        // U+200B stays although U+FEFF in the row above is trimmed, so being invisible is not what
        // decides.
        QTest::newRow("zero-width space is not trimmed")
            << QString::fromUtf8("\u200Bx") << QString::fromUtf8("\u200Bx");
        // These letters have no canonical decomposition, so removing marks leaves them alone and
        // only the case changes.
        QTest::newRow("letters without decomposition")
            << QString::fromUtf8("ß Œ Ø") << QString::fromUtf8("ß œ ø");
        QTest::newRow("decomposed input") << QString::fromUtf8("E\u0301cole") << "ecole";
        // The last Σ must become ς and not σ, so lower-casing depends on the place in the word.
        QTest::newRow("final sigma") << QString::fromUtf8("ΟΔΟΣ") << QString::fromUtf8("οδος");
        QTest::newRow("two marks on one letter") << QString::fromUtf8("\u1E68") << "s";
        QTest::newRow("dotted capital I") << QString::fromUtf8("İstanbul") << "istanbul";
        QTest::newRow("no-break and ideographic spaces around an accent")
            << QString::fromUtf8("\u00A0Ñandú\u3000") << "nandu";
    }
    void normaliseAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(QString, normalised);
        // The qualified name is needed because the test slot of the same name hides the function.
        QCOMPARE(clavora::engine::normaliseAnswer(answer), normalised);
    }

    void joinAnswersWithoutEscaping()
    {
        QCOMPARE(joinAnswers({"A", " b "}), QStringLiteral("a|||b"));
        // Both sides join to a|||b|||c, since a separator inside an answer is left as it is.
        QCOMPARE(joinAnswers({"a|||b", "c"}), joinAnswers({"a", "b|||c"}));
    }

    void sealedRecordOpensWithEquivalentAnswersOnly()
    {
        const QStringList questions = recoveryQuestionList().mid(0, 2);
        auto record = sealRecoveryRecord(QStringLiteral("maître"), questions, {"a|||b", "c"});
        QVERIFY(record);
        QCOMPARE(questionTexts(record.value().questions), questions);
        QCOMPARE(openRecoveryRecord(record.value(), {"A", "B|||C"}).value(),
                 QStringLiteral("maître"));
        // The same answers in another order join to c|||a|||b, which must not open the record.
        QVERIFY(!openRecoveryRecord(record.value(), {"c", "a|||b"}));
    }

    void theSixQuestions()
    {
        QCOMPARE(recoveryQuestionList().size(), 6);
        QCOMPARE(recoveryQuestionList().at(3),
                 QString::fromUtf8("Quel était le modèle de votre première voiture ?"));
        for (const QString& question : recoveryQuestionList())
            QVERIFY(question.endsWith(QStringLiteral(" ?")));
    }
};

CLAVORA_TEST_MAIN(TestRecovery)
#include "tst_Recovery.moc"
