import QtQuick
import QtTest
import Clavora
import ClavoraTest
import ".."

// No copy of the master password, of an entry password or of a recovery answer stays in the
// process once the vault is locked, whatever the person did while it was open. Every flow goes
// through the real screens and engine, is locked with Ctrl+L, and is followed by a scan of the
// whole process memory in UTF-8 and UTF-16. The secrets are made at run time and never reach the
// test's QML as text. The flows run in order; each leaves the vault locked.
TestCase {
    id: test
    name: "SecretsAfterLock"
    when: windowShown

    AccessWindow {
        id: app
        test: test
    }

    property string master: "master"

    function initTestCase() {
        app.open();
        compare(app.vm().view, AccessViewModel.Unlock);
    }

    function cleanupTestCase() {
        app.close();
    }

    // A flow that failed half-way leaves the next one a locked vault on the unlock form.
    function init() {
        if (TestServices.vault.unlocked)
            TestServices.vault.onLock();
        tryVerify(() => app.has("accessScreen"), 5000);
        if (app.has("cancelRecoveryButton"))
            app.click("cancelRecoveryButton");
    }

    function unlock() {
        const field = app.item("passwordField");
        field.forceActiveFocus();
        field.selectAll();
        verify(TestSupport.typeSecret(field, master));
        // A masked field gives nothing to Ctrl+C.
        TestSupport.clearClipboard();
        field.selectAll();
        TestSupport.shortcut(app.window, Qt.Key_C, Qt.ControlModifier);
        verify(TestSupport.clipboardEmpty(), "a masked password was copied");
        TestSupport.press(field, Qt.Key_Return);
        tryVerify(() => app.has("workspaceScreen"), 30000, "the workspace opens");
        waitForRendering(app.item("workspaceScreen"));
    }

    // Ctrl+L, then scans a second apart: what the program held goes within moments of the lock
    // (worker threads end, deferred deletions run, later on a busy machine); a copy still there
    // after five scans stays for good.
    function lockAndScan(flow) {
        TestSupport.shortcut(app.window, Qt.Key_L, Qt.ControlModifier);
        tryVerify(() => app.has("accessScreen"), 20000, "the vault locks");
        let left = "";
        for (let scan = 0; scan < 5; ++scan) {
            wait(1000);
            left = TestSupport.leftovers();
            if (left === "")
                break;
        }
        console.info(flow + ": " + (left === "" ? "no copy" : left) + " ("
                     + TestSupport.lastScanSummary() + ")");
        TestSupport.pauseForOutsideScan(flow);
        compare(left, "", flow + ": copies left after lock");
    }

    // Selects the shown secret and copies it with Ctrl+C: it must reach the clipboard marked
    // as a secret, as the copy buttons put it there.
    function copyByKeyboard(item, name) {
        TestSupport.clearClipboard();
        item.forceActiveFocus();
        item.selectAll();
        TestSupport.shortcut(app.window, Qt.Key_C, Qt.ControlModifier);
        verify(TestSupport.clipboardHolds(name), "Ctrl+C copies the shown " + name);
        verify(TestSupport.clipboardMarkedSecret(), "Ctrl+C marks the " + name + " secret");
    }

    function openTab(name, panelName) {
        mouseClick(app.item(name));
        tryVerify(() => app.has(panelName), 5000);
        waitForRendering(app.item(panelName));
    }

    function reveal(item) {
        const flick = app.item("securityFlick");
        const top = item.mapToItem(flick.contentItem, 0, 0).y;
        if (top < flick.contentY || top + item.height > flick.contentY + flick.height)
            flick.contentY = Math.max(0, Math.min(top - 10, flick.contentHeight - flick.height));
    }

    // Presses a button of the security panel, waits for the engine's answer to it and gives the
    // message the panel shows.
    function pressAndAwait(name) {
        const button = app.item(name);
        reveal(button);
        app.settle(button);
        const panel = app.item("securityPanel").panel;
        mouseClick(button);
        verify(panel.busy, "the press started an operation");
        tryCompare(panel, "busy", false, 60000);
        return panel.message;
    }

    function test_00_scannerFindsWhatIsLeft() {
        compare(TestSupport.scannerSelfCheck(), "");
        // Before anything is typed, only the set-up's vault creation can have left copies.
        console.info("before any flow: " + TestSupport.leftovers());
    }

    function test_01_plainUnlock() {
        unlock();
        lockAndScan("plain unlock");
    }

    function test_02_recoveryWithTheAnswers() {
        app.click("forgotPasswordButton");
        verify(TestSupport.typeSecret(app.item("recoveryAnswer1Field"), "answer1"));
        verify(TestSupport.typeSecret(app.item("recoveryAnswer2Field"), "answer2"));
        app.click("recoverButton");
        tryVerify(() => app.has("recoveredPasswordPanel"), 30000, "the password is shown");
        copyByKeyboard(app.item("recoveredPasswordText"), "master");
        app.click("backToLoginButton");
        app.click("cancelRecoveryButton");
        unlock();
        lockAndScan("recovery");
    }

    function test_03_securityPanelShowsTheMasterPassword() {
        unlock();
        openTab("securityTab", "securityPanel");
        verify(TestSupport.type(app.item("codeField"), TestServices.initialSecurityCode));
        app.click("viewMasterPasswordButton");
        tryVerify(() => app.item("shownMasterPassword").text.length > 0, 30000);
        copyByKeyboard(app.item("shownMasterPassword"), "master");
        lockAndScan("security panel shows the master password");
    }

    function test_04_changeMasterPasswordAndCode() {
        unlock();
        openTab("securityTab", "securityPanel");
        verify(TestSupport.type(app.item("codeField"), TestServices.initialSecurityCode));
        // The answer fields come with the vault's questions, read after the panel opens.
        tryVerify(() => app.has("recoveryAnswerField2"), 10000, "the recovery answers are asked");
        verify(TestSupport.typeSecret(app.item("oldPasswordField"), master));
        verify(TestSupport.typeSecret(app.item("newPasswordField"), "newMaster"));
        verify(TestSupport.typeSecret(app.item("recoveryAnswerField1"), "answer1"));
        verify(TestSupport.typeSecret(app.item("recoveryAnswerField2"), "answer2"));
        compare(pressAndAwait("changeMasterPasswordButton"),
                "Mot de passe maître modifié avec succès.");
        master = "newMaster";
        const codeField = app.item("codeField");
        codeField.forceActiveFocus();
        codeField.selectAll();
        verify(TestSupport.type(codeField, TestServices.initialSecurityCode));
        verify(TestSupport.type(app.item("newCodeField"), "1234"));
        compare(pressAndAwait("changeCodeButton"), "Code de protection modifié.");
        lockAndScan("master password and code changed");
    }

    function test_05_editorShowsAPassword() {
        unlock();
        mouseClick(app.item("newEntryButton"));
        tryVerify(() => app.has("editorView"), 5000);
        verify(TestSupport.type(app.item("siteField"), "exemple.fr"));
        verify(TestSupport.typeSecret(findChild(app.item("editorView"), "passwordField"), "entry"));
        mouseClick(findChild(app.item("editorView"), "showPasswordToggle"));
        mouseClick(findChild(app.item("editorView"), "saveButton"));
        tryCompare(app.item("totalValue"), "text", "1", 60000);
        tryVerify(() => !app.has("editorView"), 5000);
        // Opened again, the stored password shown. (The test reads no entry list itself: the
        // copies it would make are the test's, not the program's.)
        tryVerify(() => app.has("editButton"), 5000, "the entry is listed");
        app.click("editButton");
        tryVerify(() => app.has("editorView"), 5000);
        mouseClick(findChild(app.item("editorView"), "showPasswordToggle"));
        waitForRendering(app.item("editorView"));
        copyByKeyboard(findChild(app.item("editorView"), "passwordField"), "entry");
        lockAndScan("editor shows a password");
    }

    function test_06_generator() {
        unlock();
        mouseClick(app.item("regenerateButton"));
        verify(TestSupport.adoptSecret("generated", app.item("generatedPassword"), "text"));
        copyByKeyboard(app.item("generatedPassword"), "generated");
        mouseClick(app.item("generatorCopyButton"));
        verify(TestSupport.clipboardHolds("generated"));
        lockAndScan("generator");
    }

    function test_07_copyAPassword() {
        unlock();
        mouseClick(app.item("copyButton"));
        verify(TestSupport.clipboardHolds("entry"));
        verify(TestSupport.clipboardMarkedSecret());
        lockAndScan("copy a password");
    }

    function test_08_importCsv() {
        unlock();
        mouseClick(app.item("importCsvButton"));
        tryVerify(() => app.has("chooseCsvButton"), 5000, "the import guide opens");
        TestSupport.answerNextDialog(TestSupport.writeCsvWithSecret("imported"));
        mouseClick(app.item("chooseCsvButton"));
        // "Voulez-vous importer 1 mots de passe depuis Google ?", then the outcome.
        tryVerify(() => app.has("dialogOk"), 30000, "the import asks first");
        mouseClick(app.item("dialogOk"));
        tryCompare(app.item("totalValue"), "text", "2", 30000);
        tryVerify(() => app.has("dialogOk"), 30000, "the import reports");
        mouseClick(app.item("dialogOk"));
        lockAndScan("CSV import");
    }

    function test_09_importBackup() {
        unlock();
        const backup = TestServices.vault.exportBackup();
        tryCompare(backup, "finished", true, 30000);
        const file = TestSupport.writeTextFile("sauvegarde.json", backup.result);
        TestSupport.answerNextDialog(file);
        mouseClick(app.item("importButton"));
        // A successful import locks the vault; the stored one opens with the same password.
        tryVerify(() => app.has("accessScreen"), 30000, "the import locks the vault");
        unlock();
        tryCompare(app.item("totalValue"), "text", "2", 30000);
        lockAndScan("backup import");
    }
}
