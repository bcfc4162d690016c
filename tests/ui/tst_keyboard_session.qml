import QtQuick
import QtTest
import Clavora
import ClavoraTest

// A whole working session with the keyboard alone, from a machine without a vault: create,
// lock, unlock, add two entries, tick with Space and untick with Return, delete in bulk, set the
// generator's options, edit notes and Tab out of them, lock. Every key goes to the window, to
// whatever has the focus, as a person's keys would; the stored vault is read back at the end.
// On every screen on the way, each shown control must have a name for screen readers.
TestCase {
    id: test
    name: "KeyboardSession"
    when: windowShown

    readonly property string masterPassword: "Clavier-2024"

    AccessWindow {
        id: app
        test: test
    }
    FontMetrics {
        id: metrics
    }

    function initTestCase() {
        TestSupport.activateAccessibility();
        app.open();
    }

    function cleanupTestCase() {
        app.close();
    }

    function focused(name) {
        return app.has(name) && app.item(name).activeFocus;
    }

    // Types ASCII text into whatever has the focus.
    function typeKeys(text) {
        for (const character of text)
            keyClick(character);
    }

    // Tab (or Shift+Tab) until the named control has the focus: what a person does to reach it.
    // `target` is an object name or an item.
    function tabTo(target, backwards) {
        const reached = typeof target === "string" ? () => focused(target)
                                                   : () => target.activeFocus;
        for (let presses = 0; presses < 60 && !reached(); ++presses)
            keyClick(Qt.Key_Tab, backwards ? Qt.ShiftModifier : Qt.NoModifier);
        verify(reached(), target + " is never reached with " + (backwards ? "Shift+Tab" : "Tab"));
    }

    // A control of the list's row `index`; null until the list has made that row, which it
    // does at its next layout after the entries change (they are prepared off the GUI thread).
    function rowPart(index, name) {
        const row = rows().itemAtIndex(index);
        return row ? findChild(row, name) : null;
    }

    function rowHasKeyboard(index) {
        const check = rowPart(index, "rowCheck");
        return check !== null && check.activeFocus;
    }

    // Every shown control of the window has a name, with no stray space.
    function checkNames(where) {
        compare(TestSupport.badlyNamedControls(app.window.contentItem), [], where);
    }

    function rows() {
        return app.item("entryRows");
    }

    function workspace() {
        return app.item("workspaceScreen");
    }

    function test_1_createThenUnlock() {
        tryVerify(() => focused("passwordField"), 2000, "the password field has the keyboard");
        checkNames("creation step 1");
        // The password fields by name, as the platform bridge reads them; never their text.
        // Marked as password edits, as Qt marks them once a screen reader runs (and then drops
        // its own name for them).
        app.item("passwordField").Accessible.passwordEdit = true;
        app.item("confirmationField").Accessible.passwordEdit = true;
        compare(TestSupport.accessibleName(app.item("passwordField")), "Mot de passe maître");
        compare(TestSupport.accessibleName(app.item("confirmationField")),
                "Confirmer le mot de passe");
        typeKeys(test.masterPassword);
        // A masked field gives assistive technologies its mask, never what was typed.
        const readOut = TestSupport.accessibleValue(app.item("passwordField"));
        verify(readOut.indexOf(test.masterPassword) < 0, "the masked password is not read out");
        compare(readOut, "\u2022".repeat(test.masterPassword.length));
        compare(TestSupport.accessibleText(app.item("passwordField")),
                "\u2022".repeat(test.masterPassword.length));
        tabTo("confirmationField");
        typeKeys(test.masterPassword);
        keyClick(Qt.Key_Return);
        tryVerify(() => focused("answer1Field"), 2000, "step 2 starts at the first answer");
        checkNames("creation step 2");
        typeKeys("Rex");
        tabTo("answer2Field");
        typeKeys("Paris");
        keyClick(Qt.Key_Return);
        tryVerify(() => app.has("workspaceScreen"), 30000, "the workspace opens");
        checkNames("empty workspace");

        keyClick(Qt.Key_L, Qt.ControlModifier);
        tryVerify(() => app.screen() !== null, 5000, "the access screen comes back");
        tryVerify(() => focused("passwordField"), 2000, "the unlock form has the keyboard");
        checkNames("unlock form");
        typeKeys(test.masterPassword);
        keyClick(Qt.Key_Return);
        tryVerify(() => app.has("workspaceScreen"), 30000, "the workspace opens again");
    }

    function addEntry(site, user, password) {
        keyClick(Qt.Key_N, Qt.ControlModifier);
        tryVerify(() => focused("siteField"), 2000, "the editor starts at the site");
        typeKeys(site);
        tabTo("usernameField");
        typeKeys(user);
        tabTo("passwordField");
        typeKeys(password);
        keyClick(Qt.Key_Return);
        tryVerify(() => !app.has("editorView"), 30000, "the editor closes on save");
    }

    function test_2_addTwoEntries() {
        addEntry("github.com", "ana", "gh-secret-1");
        // The keyboard is back in the list, on nothing hidden.
        tryVerify(() => rows().count === 1, 30000);
        tryVerify(() => rowHasKeyboard(0), 2000, "the new row has the keyboard");
        checkNames("list with one entry");

        keyClick(Qt.Key_N, Qt.ControlModifier);
        tryVerify(() => focused("siteField"), 2000);
        checkNames("editor");
        typeKeys("mail.example");
        tabTo("passwordField");
        typeKeys("mail-secret-2");
        tabTo("notesField");
        typeKeys("code A");
        // Tab leaves the notes, and types nothing into them; Shift+Tab comes back.
        keyClick(Qt.Key_Tab);
        verify(!app.item("notesField").activeFocus, "Tab leaves the notes");
        compare(app.item("notesField").text, "code A");
        keyClick(Qt.Key_Tab, Qt.ShiftModifier);
        verify(focused("notesField"), "Shift+Tab comes back to the notes");
        // Ctrl+Tab is how a tab goes in.
        keyClick(Qt.Key_Tab, Qt.ControlModifier);
        typeKeys("B");
        compare(app.item("notesField").text, "code A\tB");
        tabTo("saveButton");
        keyClick(Qt.Key_Space);
        tryVerify(() => !app.has("editorView"), 30000, "the editor closes on save");
        tryVerify(() => rows().count === 2, 30000);
        compare(TestServices.vault.entries.length, 2);
    }

    function test_3_tickUntickAndBulkDelete() {
        const entries = workspace().viewModel.entries;
        // After a new entry is saved, the keyboard is on the first row.
        tryVerify(() => rowHasKeyboard(0), 2000, "row 1 has the keyboard");
        const first = rows().itemAtIndex(0);
        // Down and Up move between the rows' tick boxes.
        keyClick(Qt.Key_Down);
        verify(findChild(rows().itemAtIndex(1), "rowCheck").activeFocus, "Down reaches row 2");
        keyClick(Qt.Key_Up);
        verify(findChild(first, "rowCheck").activeFocus, "Up comes back to row 1");

        keyClick(Qt.Key_Space);
        compare(entries.selectedCount, 1);
        verify(findChild(first, "rowCheck").checked);
        keyClick(Qt.Key_Return);
        compare(entries.selectedCount, 0, "Return unticks in the model, not only on screen");
        verify(!findChild(first, "rowCheck").checked);
        keyClick(Qt.Key_Enter);
        compare(entries.selectedIds().length, 1, "Enter ticks");
        const doomed = entries.selectedIds()[0];
        compare(app.item("deleteSelectedButton").text, "Supprimer cochés (1)");

        tabTo("deleteSelectedButton", true);
        keyClick(Qt.Key_Space);
        const dialog = workspace().viewModel.dialog;
        tryCompare(dialog, "open", true);
        tryVerify(() => focused("dialogCancel"), 2000, "the confirmation starts on Annuler");
        checkNames("confirmation");
        keyClick(Qt.Key_Tab);
        verify(focused("dialogOk"));
        keyClick(Qt.Key_Return);
        tryCompare(dialog, "open", false);
        tryVerify(() => TestServices.vault.entries.length === 1, 30000, "one entry is deleted");
        verify(TestServices.vault.entries[0].id !== doomed, "the ticked entry went");
        compare(TestServices.vault.entries[0].site, "mail.example");
        // The delete button is now disabled: the keyboard has moved on to the rows.
        tryVerify(() => rows().activeFocus, 2000, "the keyboard goes to the list");
        verify(!app.item("deleteSelectedButton").activeFocus);
        verify(!app.item("deleteSelectedButton").enabled);
    }

    function test_4_generatorOptions() {
        const generator = workspace().viewModel.generator;
        tabTo("symbolsCheck");
        keyClick(Qt.Key_Return);
        verify(!generator.symbols, "Return turns symbols off");
        verify(!app.item("symbolsCheck").checked);
        keyClick(Qt.Key_Space);
        verify(generator.symbols, "Space turns them back on");
        keyClick(Qt.Key_Return);
        tabTo("digitsCheck");
        keyClick(Qt.Key_Enter);
        verify(!generator.digits);
        verify(!app.item("digitsCheck").checked);
        verify(/^[A-Za-z]+$/.test(generator.password), "letters only: " + generator.password);
        // Drawn in the fixed-pitch face: every character as wide as any other.
        const shown = app.item("generatedPassword");
        compare(shown.font.family, MonospaceFont.family);
        metrics.font = shown.font;
        compare(metrics.advanceWidth("iiii"), metrics.advanceWidth("WWWW"));
        // The generated password is read out as its value.
        compare(TestSupport.accessibleValue(app.item("generatedPassword")), generator.password);
        checkNames("generator");

        // The other tabs, for their names.
        tabTo("filesTab", true);
        keyClick(Qt.Key_Return);
        tryVerify(() => app.has("filesPanel"), 2000);
        checkNames("files tab");
        tabTo("securityTab");
        keyClick(Qt.Key_Return);
        tryVerify(() => app.has("securityPanel"), 2000);
        checkNames("security tab");
        tabTo("vaultTab", true);
        keyClick(Qt.Key_Return);
        tryVerify(() => app.has("entryRows"), 2000);
    }

    function test_5_editNotesAndLock() {
        tryVerify(() => rowPart(0, "rowText") !== null, 2000, "the list shows its first row");
        tabTo(rowPart(0, "rowText"));
        keyClick(Qt.Key_Return);
        tryVerify(() => focused("siteField"), 2000, "the editor opens on the entry");
        tabTo("notesField");
        keyClick(Qt.Key_End, Qt.ControlModifier);
        typeKeys(" fin");
        keyClick(Qt.Key_Tab);
        verify(!app.item("notesField").activeFocus);
        tabTo("saveButton");
        keyClick(Qt.Key_Return);
        tryVerify(() => !app.has("editorView"), 30000, "the editor closes on save");
        tryVerify(() => rowHasKeyboard(0), 2000, "the edited row has the keyboard back");

        // The other screens of the workspace, for their names.
        keyClick(Qt.Key_L, Qt.ControlModifier);
        tryVerify(() => app.screen() !== null, 5000, "locked");
        tryVerify(() => focused("passwordField"), 2000);

        tabTo("forgotPasswordButton");
        keyClick(Qt.Key_Return);
        tryVerify(() => focused("recoveryAnswer1Field"), 2000, "the recovery card is shown");
        checkNames("recovery card");
        tabTo("cancelRecoveryButton");
        keyClick(Qt.Key_Return);
        tryVerify(() => app.has("submitPasswordButton"), 2000, "back to the unlock form");

        const stored = TestSupport.storedEntries(test.masterPassword);
        compare(stored.length, 1);
        compare(stored[0].site, "mail.example");
        compare(stored[0].username, "");
        compare(stored[0].password, "mail-secret-2");
        compare(stored[0].notes, "code A\tB fin");
    }
}
