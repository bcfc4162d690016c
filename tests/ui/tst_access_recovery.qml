import QtQuick
import QtTest
import Clavora
import ClavoraTest

// Recovering the master password of a vault that existed before the program started.
TestCase {
    id: test
    name: "AccessRecovery"
    when: windowShown

    AccessWindow {
        id: app
        test: test
    }

    function initTestCase() {
        app.open();
        // The start-up test ran before the window was made: no creation form first.
        compare(app.vm().view, AccessViewModel.Unlock);
    }

    function cleanupTestCase() {
        app.close();
    }

    function test_1_recoveryCard() {
        app.retype("passwordField", "pas le bon");
        app.click("submitPasswordButton");
        tryCompare(app.item("messageBox"), "text", "Mot de passe incorrect ou coffre corrompu.",
                   20000);

        app.click("forgotPasswordButton");
        compare(app.vm().view, AccessViewModel.Recovery);
        verify(!app.has("restoreButton"));
        compare(app.item("recoveryQuestion1Label").text,
                "Quel est le nom de votre premier animal de compagnie ?");
        compare(app.item("recoveryQuestion2Label").text,
                "Quel est le nom de jeune fille de votre mère ?");
        compare(app.item("recoveryAnswer1Field").Accessible.name,
                "Quel est le nom de votre premier animal de compagnie ?");
        tryVerify(() => app.item("recoveryAnswer1Field").activeFocus, 2000,
                  "the first answer takes focus");
        // The engine's message follows the person to the recovery card.
        compare(app.message(), "Mot de passe incorrect ou coffre corrompu.");

        app.click("recoverButton");
        verify(app.item("recoveryAnswer1Field").prompting);
        compare(app.message(), "Mot de passe incorrect ou coffre corrompu.");

        TestSupport.type(app.item("recoveryAnswer1Field"), "  ÉLÉONORE ");
        TestSupport.type(app.item("recoveryAnswer2Field"), "Lyon");
        TestSupport.press(app.item("recoveryAnswer2Field"), Qt.Key_Return);
        tryCompare(app.item("messageBox"), "text", "Les réponses aux questions sont incorrectes.",
                   20000);
        compare(app.vm().view, AccessViewModel.Recovery);

        // Answers that differ only in case, accents and blanks open the record.
        app.retype("recoveryAnswer2Field", "saint-etienne  ");
        app.click("recoverButton");
        tryVerify(() => app.has("recoveredPasswordPanel"), 20000, "the password is shown");
        verify(!app.has("messageBox"));
    }

    function test_2_recoveredPassword() {
        const text = app.item("recoveredPasswordText");
        compare(text.text, TestSupport.seededPassword);
        compare(text.selectedText, "");
        app.settle(text);
        mouseClick(text);
        compare(text.selectedText, TestSupport.seededPassword);
        tryVerify(() => app.item("backToLoginButton").activeFocus || text.activeFocus);

        app.click("backToLoginButton");
        compare(TestServices.vault.recoveredPassword, "");
        compare(app.vm().view, AccessViewModel.Recovery);
        compare(app.item("recoveryAnswer1Field").text, "  ÉLÉONORE ");
        compare(app.item("recoveryAnswer2Field").text, "saint-etienne  ");

        app.click("cancelRecoveryButton");
        compare(app.vm().view, AccessViewModel.Unlock);
        app.click("forgotPasswordButton");
        compare(app.item("recoveryAnswer2Field").text, "saint-etienne  ");
        app.click("cancelRecoveryButton");
    }

    function test_3_unlockWithTheRecoveredPassword() {
        app.retype("passwordField", TestSupport.seededPassword);
        TestSupport.press(app.item("passwordField"), Qt.Key_Enter);
        tryVerify(() => app.has("workspaceScreen"), 20000, "the workspace opens");
    }
}
