import QtQuick
import QtTest
import Clavora
import ClavoraTest

// The entry editor over the real engine: new entries, edits that keep their place and creation
// time, the required-field checks, and a failed save that keeps everything typed.
Item {
    id: root
    width: 1100
    height: 820

    Component {
        id: screenComponent
        WorkspaceScreen {
            services: TestServices
            anchors.fill: parent
        }
    }

    // Any operation of the engine makes it busy.
    SignalSpy {
        id: operations
        target: TestServices.vault
        signalName: "busyChanged"
    }

    TestCase {
        name: "EntryEditor"
        when: windowShown

        property var screen: null
        property var vm: null

        function entry(id, site, username, password, notes, createdAt) {
            return { id: id, site: site, username: username, password: password, notes: notes,
                     createdAt: createdAt, updatedAt: createdAt };
        }

        function seed(list) {
            const answer = TestServices.vault.onSave(list);
            tryCompare(answer, "finished", true, 30000);
            compare(answer.result, true, "the entries were stored");
        }

        function stored() {
            return TestServices.vault.entries;
        }

        function find(name) {
            const item = findChild(screen, name);
            verify(item, "no item " + name);
            return item;
        }

        function init() {
            TestSupport.repairStores();
            seed([entry("e1", "Alpha", "anne", "un", "", 1000),
                  entry("e2", "Beta", "bruno", "deux", "note", 2000),
                  entry("e3", "Gamma", "gaby", "trois", "", 3000)]);
            screen = createTemporaryObject(screenComponent, root);
            vm = screen.viewModel;
            waitForRendering(screen);
        }

        function cleanup() {
            TestSupport.repairStores();
        }

        // Site and user name trimmed, password and notes as typed (line breaks kept), the
        // seven members only, added at the end with a fresh version 4 id.
        function test_newEntry() {
            mouseClick(find("newEntryButton"));
            compare(find("editorTitle").text, "Nouveau compte");
            verify(find("siteField").activeFocus);
            TestSupport.type(find("siteField"), "  Société Générale  ");
            TestSupport.type(find("usernameField"), " élise@exemple.fr ");
            TestSupport.type(find("passwordField"), "  mot de passe  ");
            find("notesField").text = " ligne 1\nligne 2 ";
            mouseClick(find("saveButton"));
            tryCompare(vm, "editorOpen", false, 30000);
            compare(vm.saveStatus.text, "Enregistré");

            const entries = stored();
            compare(entries.length, 4);
            const added = entries[3];
            // The seven members and no other (their stored order is checked from C++).
            compare(Object.keys(added).sort(),
                    ["createdAt", "id", "notes", "password", "site", "updatedAt", "username"]);
            verify(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/.test(added.id));
            compare(added.site, "Société Générale");
            compare(added.username, "élise@exemple.fr");
            compare(added.password, "  mot de passe  ");
            compare(added.notes, " ligne 1\nligne 2 ");
            compare(added.createdAt, added.updatedAt);
            verify(Math.abs(added.createdAt - Date.now()) < 60000);
            compare(find("vaultTab").badge, 4);
            compare(vm.entries.count, 4);
        }

        // Saving an edit without change still writes: same id, place and creation time, a new
        // updatedAt; a member beyond the seven is dropped.
        function test_editKeepsPlaceAndCreation() {
            const list = stored();
            list[1].extra = "à supprimer";
            seed(list);
            vm.editEntry(1);
            compare(find("editorTitle").text, "Modifier l’entrée");
            compare(find("siteField").text, "Beta");
            compare(find("notesField").text, "note");
            verify(find("deleteEntryButton").visible);
            verify(find("passwordField").echoMode === TextInput.Password);
            mouseClick(find("saveButton"));
            tryCompare(vm, "editorOpen", false, 30000);
            const entries = stored();
            compare(entries.map(e => e.id), ["e1", "e2", "e3"]);
            compare(entries[1].createdAt, 2000);
            verify(entries[1].updatedAt > 2000);
            compare(entries[1].extra, undefined);

            vm.editEntry(2);
            const site = find("siteField");
            site.selectAll();
            TestSupport.type(site, "Gamma 2");
            // Enter in a one-line field saves like "Enregistrer".
            keyClick(Qt.Key_Return);
            tryCompare(vm, "editorOpen", false, 30000);
            compare(stored()[2].site, "Gamma 2");
            compare(stored()[2].createdAt, 3000);
        }

        function test_requiredFields() {
            mouseClick(find("newEntryButton"));
            mouseClick(find("saveButton"));
            // The notice points at the site first.
            compare(vm.editor.missingField, EntryEditorViewModel.Site);
            verify(find("siteField").prompting);
            verify(find("siteField").activeFocus);
            TestSupport.type(find("siteField"), "Delta");
            compare(vm.editor.missingField, EntryEditorViewModel.None);
            mouseClick(find("saveButton"));
            compare(vm.editor.missingField, EntryEditorViewModel.Password);
            verify(find("passwordField").activeFocus);

            // White space only: nothing happens, no notice, no save.
            TestSupport.type(find("passwordField"), "   ");
            operations.clear();
            mouseClick(find("saveButton"));
            compare(vm.editor.missingField, EntryEditorViewModel.None);
            verify(vm.editorOpen);
            wait(50);
            compare(operations.count, 0);
            compare(vm.saveStatus.text, "");
            compare(stored().length, 3);
        }

        // "+ Nouveau" while an existing entry is edited empties the form; saving then adds a
        // new entry and leaves the first as it was.
        function test_newWhileEditing() {
            vm.editEntry(0);
            TestSupport.type(find("siteField"), " modifié");
            mouseClick(find("newEntryButton"));
            compare(find("editorTitle").text, "Nouveau compte");
            compare(find("siteField").text, "");
            verify(!find("deleteEntryButton").visible);
            TestSupport.type(find("siteField"), "Epsilon");
            TestSupport.type(find("passwordField"), "cinq");
            mouseClick(find("saveButton"));
            tryCompare(vm, "editorOpen", false, 30000);
            compare(stored().map(e => e.site), ["Alpha", "Beta", "Gamma", "Epsilon"]);
        }

        function test_cancelDropsInput() {
            vm.editEntry(1);
            TestSupport.type(find("siteField"), "XYZ");
            mouseClick(find("editorCloseButton"));
            verify(!vm.editorOpen);
            verify(find("entryList").visible);
            vm.editEntry(1);
            compare(find("siteField").text, "Beta");
            mouseClick(find("cancelButton"));
            verify(!vm.editorOpen);
            compare(stored()[1].site, "Beta");
        }

        // A save that fails keeps the editor open with its title, fields and shown password;
        // the status reads "Erreur de sauvegarde" in the error colour.
        function test_failedSaveKeepsEditor() {
            vm.editEntry(1);
            TestSupport.type(find("siteField"), " bis");
            mouseClick(find("showPasswordToggle"));
            verify(vm.editor.passwordShown);
            verify(TestSupport.breakStores());
            mouseClick(find("saveButton"));
            tryCompare(vm.saveStatus, "text", "Erreur de sauvegarde", 30000);
            verify(vm.saveStatus.failed);
            compare(find("saveStatus").color, Theme.error);
            verify(vm.editorOpen);
            compare(find("editorTitle").text, "Modifier l’entrée");
            compare(find("siteField").text, "Beta bis");
            verify(vm.editor.passwordShown);
            verify(find("passwordField").echoMode === TextInput.Normal);
            compare(stored()[1].site, "Beta");

            // Once the stores work again, the same form saves.
            verify(TestSupport.repairStores());
            mouseClick(find("saveButton"));
            tryCompare(vm, "editorOpen", false, 30000);
            compare(stored()[1].site, "Beta bis");
            compare(vm.saveStatus.text, "Enregistré");
        }

        function test_passwordToggle() {
            vm.editEntry(0);
            const field = find("passwordField");
            const toggle = find("showPasswordToggle");
            verify(field.echoMode === TextInput.Password);
            compare(toggle.Accessible.name, "Afficher le mot de passe");
            mouseClick(toggle);
            verify(field.echoMode === TextInput.Normal);
            compare(field.text, "un");
            // Filled afresh: masked again.
            mouseClick(find("filesTab"));
            mouseClick(find("vaultTab"));
            verify(find("passwordField").echoMode === TextInput.Password);
        }
    }
}
