import QtQuick
import QtTest
import Clavora
import ClavoraTest

// Creating a vault in two steps, locking, and unlocking with a wrong then the right password,
// through the program's own window and the real engine.
TestCase {
    id: test
    name: "AccessLifecycle"
    when: windowShown

    readonly property string masterPassword: "Clé maîtresse 🔑 2024"

    AccessWindow {
        id: app
        test: test
    }

    function initTestCase() {
        app.open();
    }

    function cleanupTestCase() {
        app.close();
    }

    function test_1_creationStep1() {
        compare(app.vm().view, AccessViewModel.CreationStep1);
        compare(app.item("subtitle").text, "Choisissez un mot de passe maître robuste.");
        tryVerify(() => app.item("passwordField").activeFocus, 2000, "the password takes focus");
        verify(app.has("googleMigrationBox"));
        verify(!app.has("messageBox"));

        // The guide replaces its button and links to Google's settings page.
        verify(!app.has("googleManagerButton"));
        app.click("howToImportButton");
        verify(!app.has("howToImportButton"));
        app.click("googleManagerButton");
        compare(TestSupport.openedLinks, ["https://passwords.google.com/?pli=1&folder=settings"]);

        app.retype("passwordField", "abc");
        app.retype("confirmationField", "abc");
        app.click("submitPasswordButton");
        compare(app.message(), "Le mot de passe doit faire au moins 6 caractères.");

        // The eye shows the password and submits nothing.
        const field = app.item("passwordField");
        compare(field.echoMode, TextInput.Password);
        compare(app.item("showPasswordToggle").Accessible.name, "Afficher le mot de passe");
        app.click("showPasswordToggle");
        compare(field.echoMode, TextInput.Normal);
        compare(app.item("showPasswordToggle").Accessible.name, "Masquer le mot de passe");
        compare(app.item("confirmationField").echoMode, TextInput.Password);
        compare(app.vm().view, AccessViewModel.CreationStep1);
        compare(app.message(), "Le mot de passe doit faire au moins 6 caractères.");

        app.retype("passwordField", test.masterPassword);
        compare(app.vm().password, test.masterPassword);
        app.retype("confirmationField", test.masterPassword + " ");
        TestSupport.press(app.item("confirmationField"), Qt.Key_Return);
        compare(app.message(), "Les mots de passe ne correspondent pas.");

        // Enter in a field submits its form.
        app.retype("confirmationField", test.masterPassword);
        TestSupport.press(app.item("confirmationField"), Qt.Key_Return);
        compare(app.vm().view, AccessViewModel.CreationStep2);
        verify(!app.has("messageBox"));
    }

    function test_2_creationStep2() {
        compare(app.item("subtitle").text, "Configurez vos questions de sécurité.");
        verify(!app.has("googleMigrationBox"));
        tryVerify(() => app.item("answer1Field").activeFocus, 2000, "the first answer has focus");

        // An empty answer: the bubble points at it and no message is set.
        app.click("finishButton");
        verify(app.item("answer1Field").prompting);
        verify(app.item("answer1Field").activeFocus);
        verify(!app.has("messageBox"));
        TestSupport.type(app.item("answer1Field"), "Médor");
        verify(!app.item("answer1Field").prompting);
        app.click("finishButton");
        verify(app.item("answer2Field").prompting);
        TestSupport.type(app.item("answer2Field"), "Lyon");

        // The same question twice, chosen from the keyboard.
        const picker = app.item("question2Picker");
        compare(picker.currentText, app.vm().questionChoices[1]);
        verify(TestSupport.press(picker, Qt.Key_Up));
        compare(app.vm().question2, app.vm().questionChoices[0]);
        TestSupport.press(app.item("answer2Field"), Qt.Key_Return);
        compare(app.message(), "Veuillez sélectionner deux questions différentes.");
        TestSupport.press(picker, Qt.Key_Down);
        TestSupport.press(picker, Qt.Key_Down);
        compare(app.vm().question2, app.vm().questionChoices[2]);

        // "Retour" and "Continuer" again keep every value.
        app.click("backButton");
        compare(app.vm().view, AccessViewModel.CreationStep1);
        compare(app.item("passwordField").text, test.masterPassword);
        compare(app.message(), "Veuillez sélectionner deux questions différentes.");
        app.click("submitPasswordButton");
        compare(app.vm().view, AccessViewModel.CreationStep2);
        compare(app.item("answer1Field").text, "Médor");
        compare(app.item("answer2Field").text, "Lyon");
        compare(app.item("question2Picker").currentText, app.vm().questionChoices[2]);

        app.click("finishButton");
        tryVerify(() => app.has("workspaceScreen"), 20000, "the workspace opens");
        verify(!app.screen());
        // The chosen questions went to the engine as their full texts, question 1 first.
        compare(TestServices.vault.recoveryQuestions,
                ["Quel est le nom de votre premier animal de compagnie ?",
                 "Quel est le nom de jeune fille de votre mère ?"]);
    }

    function test_3_lockGivesAFreshUnlockForm() {
        app.click("lockButton");
        tryVerify(() => app.screen() !== null, 2000, "the access screen comes back");
        compare(app.vm().view, AccessViewModel.Unlock);
        compare(app.item("subtitle").text,
                "Entrez votre mot de passe maître pour accéder à vos identifiants.");
        compare(app.item("passwordField").text, "");
        compare(app.item("passwordField").echoMode, TextInput.Password);
        verify(!app.has("confirmationField"));
        verify(!app.has("googleMigrationBox"));
        verify(!app.has("messageBox"));
        verify(!app.has("unlockGoogleGuide"));
        verify(app.has("forgotPasswordButton"));
        tryVerify(() => app.item("passwordField").activeFocus, 2000, "the password takes focus");

        // An empty submit does nothing.
        TestSupport.press(app.item("passwordField"), Qt.Key_Return);
        compare(app.vm().view, AccessViewModel.Unlock);
        verify(!TestServices.vault.busy);

        // Tab walks the form from top to bottom; Enter presses the focused button.
        const order = ["passwordField", "showPasswordToggle", "submitPasswordButton",
                       "continueWithGoogleButton", "forgotPasswordButton", "restoreButton"];
        for (let i = 1; i < order.length; ++i) {
            TestSupport.press(app.item(order[i - 1]), Qt.Key_Tab);
            verify(app.item(order[i]).activeFocus, order[i] + " follows " + order[i - 1]);
        }
        TestSupport.press(app.item("forgotPasswordButton"), Qt.Key_Return);
        compare(app.vm().view, AccessViewModel.Recovery);
        TestSupport.press(app.item("cancelRecoveryButton"), Qt.Key_Space);
        compare(app.vm().view, AccessViewModel.Unlock);

        // "Continuer avec Google" shows how to bring Google's passwords in.
        app.click("continueWithGoogleButton");
        verify(app.has("unlockGoogleGuide"));
        const link = findChild(app.item("unlockGoogleGuide"), "googleManagerButton");
        verify(link.visible);
        verify(link.activeFocus); // the keyboard follows to the guide's link
        app.settle(link);
        mouseClick(link);
        compare(TestSupport.openedLinks.length, 2);
        compare(TestSupport.openedLinks[1], "https://passwords.google.com/?pli=1&folder=settings");
    }

    function test_4_unlockWrongThenRight() {
        app.retype("passwordField", "clé maîtresse 🔑 2024");
        TestSupport.press(app.item("passwordField"), Qt.Key_Return);
        tryCompare(app.item("messageBox"), "text", "Mot de passe incorrect ou coffre corrompu.",
                   20000);
        verify(app.has("messageBox"));
        compare(app.vm().view, AccessViewModel.Unlock);
        compare(app.item("passwordField").text, "clé maîtresse 🔑 2024");

        app.retype("passwordField", test.masterPassword);
        app.click("submitPasswordButton");
        tryVerify(() => app.has("workspaceScreen"), 20000, "the workspace opens");
        compare(TestServices.vault.error, "");
    }
}
