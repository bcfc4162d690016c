import QtQuick
import QtTest
import Clavora
import ClavoraTest

// Restoring a vault from a backup file while no vault exists yet.
TestCase {
    id: test
    name: "AccessRestore"
    when: windowShown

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

    function chooseBackup(file) {
        const answered = TestSupport.dialogsAnswered;
        TestSupport.answerNextDialog(file);
        app.click("restoreButton");
        tryCompare(TestSupport, "dialogsAnswered", answered + 1);
        compare(TestSupport.dialogFilters.length, 1);
        verify(TestSupport.dialogFilters[0].endsWith("(*.json)"));
    }

    function test_1_refusedAndUnreadableFiles() {
        compare(app.vm().view, AccessViewModel.CreationStep1);
        app.retype("passwordField", "tapé avant");
        // The creation's guide, opened here, must not follow the restore into the unlock form.
        app.click("howToImportButton");
        verify(app.vm().guideOpen);

        chooseBackup(TestSupport.writeFile("pas-une-sauvegarde.json", "{\"format\": \"autre\"}"));
        tryCompare(app.item("messageBox"), "text", "Fichier de sauvegarde invalide ou corrompu.", 20000);
        compare(app.vm().view, AccessViewModel.CreationStep1);

        // Leaving the dialog, or a file that cannot be read, changes nothing.
        app.retype("passwordField", "tapé avant!");
        app.click("submitPasswordButton");
        compare(app.message(), "Les mots de passe ne correspondent pas.");
        chooseBackup("");
        chooseBackup(Qt.resolvedUrl("file:///nulle/part/sauvegarde.json"));
        compare(app.message(), "Les mots de passe ne correspondent pas.");
        verify(!TestServices.vault.busy);
        compare(app.vm().view, AccessViewModel.CreationStep1);
    }

    function test_2_restoreTurnsCreationIntoUnlock() {
        chooseBackup(TestSupport.validBackup);
        tryCompare(app.vm(), "view", AccessViewModel.Unlock, 20000);
        verify(!app.has("googleMigrationBox"));
        verify(!app.has("confirmationField"));
        verify(!app.has("unlockGoogleGuide"), "the unlock form shows no guide of its own");
        compare(app.item("passwordField").text, "tapé avant!");
        // The questions of the restored vault are offered for recovery.
        verify(app.has("forgotPasswordButton"));
        compare(TestServices.vault.recoveryQuestions.length, 2);
        // The screen's own message stays: only the engine's goes with a restore.
        compare(app.message(), "Les mots de passe ne correspondent pas.");

        app.retype("passwordField", TestSupport.backupPassword);
        TestSupport.press(app.item("passwordField"), Qt.Key_Return);
        tryVerify(() => app.has("workspaceScreen"), 20000, "the restored vault opens");
    }
}
