/*
 * Checks the state behind the security panel without any window or real unlocking: the tests play
 * the user through the setters and the engine through the apply methods, which receive ready-made
 * answers. The code filter is tested alone and through both code fields. The other tests follow
 * what each answer leaves behind: a refusal keeps the typed fields and the password on display,
 * while a success clears the fields that belong to that change and hides the password.
 */
#include "SecurityPanelViewModel.h"
#include "TestMain.h"

#include <QTest>

using namespace clavora::ui;

class TestSecurityPanelViewModel : public QObject {
    Q_OBJECT

private slots:
    void codeFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("digits") << "0847"
                                << "0847";
        // Filtering comes before cutting to four: cutting first would leave "1a2b" and give "12".
        QTest::newRow("letters between digits") << "1a2b3c"
                                                << "123";
        QTest::newRow("paste of more than four") << "123456"
                                                 << "1234";
        QTest::newRow("spaces and signs") << " 12-34 "
                                          << "1234";
        // Arabic-Indic and full-width digits count as digits for QChar::isDigit, so the filter has
        // to compare with 0 to 9 itself.
        QTest::newRow("non-ASCII digits dropped") << "١٢3４5"
                                                  << "35";
        QTest::newRow("superscript dropped") << "²1"
                                             << "1";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("letters only") << "abcd"
                                      << "";
    }

    void codeFilter()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(filterSecurityCode(text), expected);
        // Both setters must filter on their own, so that the stored codes are right whatever the
        // input field lets through.
        SecurityPanelViewModel panel;
        panel.setCode(text);
        panel.setNewCode(text);
        QCOMPARE(panel.code(), expected);
        QCOMPARE(panel.newCode(), expected);
    }

    void viewing()
    {
        SecurityPanelViewModel panel;
        QVERIFY(panel.begin());
        QVERIFY(!panel.begin()); // a second press while the first runs starts nothing
        // A null answer means a refused code. It also ends the running request, which is why begin
        // succeeds again below.
        panel.applyUnlock(QVariant());
        QCOMPARE(panel.message(), QStringLiteral("Code à 4 chiffres incorrect."));
        QVERIFY(panel.shownMasterPassword().isEmpty());

        QVERIFY(panel.begin());
        panel.applyUnlock(QStringLiteral("maître"));
        QCOMPARE(panel.message(), QStringLiteral("Accès autorisé."));
        QCOMPARE(panel.shownMasterPassword(), QStringLiteral("maître"));

        // A refused code afterwards keeps the password on display; so does an empty answer.
        panel.applyUnlock(QString(""));
        // The empty string is not null, yet it is treated as a refusal too. No begin came before
        // it: answers are applied without one.
        QCOMPARE(panel.message(), QStringLiteral("Code à 4 chiffres incorrect."));
        QCOMPARE(panel.shownMasterPassword(), QStringLiteral("maître"));
    }

    void changes()
    {
        SecurityPanelViewModel panel;
        panel.setCode("0847");
        panel.setNewCode("1234");
        panel.setOldPassword("ancien");
        panel.setNewPassword("nouveau");
        panel.setAnswer1("Crêpes");
        panel.setAnswer2("Nîmes");
        // Puts a password on display, so that the checks below can tell whether an answer keeps or
        // hides it.
        panel.applyUnlock(QStringLiteral("ancien"));

        panel.applyMasterPasswordChange(
            {{"ok", false}, {"message", "Ancien mot de passe maître incorrect."}});
        // The message is taken from the answer as it stands, and the user can correct one field
        // without typing the others again.
        QCOMPARE(panel.message(), QStringLiteral("Ancien mot de passe maître incorrect."));
        QCOMPARE(panel.oldPassword(), QStringLiteral("ancien"));
        QCOMPARE(panel.answer2(), QStringLiteral("Nîmes"));
        QCOMPARE(panel.shownMasterPassword(), QStringLiteral("ancien"));

        panel.applyMasterPasswordChange(
            {{"ok", true}, {"message", "Mot de passe maître modifié avec succès."}});
        QCOMPARE(panel.message(), QStringLiteral("Mot de passe maître modifié avec succès."));
        // Success clears the passwords and answers, and hides the displayed password, which is now
        // out of date. The two codes belong to the other form and stay.
        QVERIFY(panel.oldPassword().isEmpty() && panel.newPassword().isEmpty());
        QVERIFY(panel.answer1().isEmpty() && panel.answer2().isEmpty());
        QVERIFY(panel.shownMasterPassword().isEmpty());
        QCOMPARE(panel.code(), QStringLiteral("0847"));
        QCOMPARE(panel.newCode(), QStringLiteral("1234"));

        // Shows a password again, since the successful change has just hidden it.
        panel.applyUnlock(QStringLiteral("nouveau"));
        panel.applyCodeChange({{"ok", false}, {"message", "Ancien code incorrect."}});
        QCOMPARE(panel.code(), QStringLiteral("0847"));
        QCOMPARE(panel.shownMasterPassword(), QStringLiteral("nouveau"));

        panel.applyCodeChange({{"ok", true}, {"message", "Code de protection modifié."}});
        QCOMPARE(panel.message(), QStringLiteral("Code de protection modifié."));
        // A changed code also hides the password that was shown under the old one.
        QVERIFY(panel.code().isEmpty() && panel.newCode().isEmpty());
        QVERIFY(panel.shownMasterPassword().isEmpty());

        panel.setOldPassword("x");
        panel.setAnswer1("y");
        panel.reset();
        QVERIFY(panel.message().isEmpty() && panel.oldPassword().isEmpty());
        QVERIFY(panel.answer1().isEmpty());
    }
};

CLAVORA_TEST_MAIN(TestSecurityPanelViewModel)
#include "tst_SecurityPanelViewModel.moc"
