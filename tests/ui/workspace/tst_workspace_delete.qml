import QtQuick
import QtTest
import Clavora
import ClavoraTest

// Deleting entries over the real engine: one from the editor, with its confirmation answered
// either way, and the bulk delete, which takes ticked entries the search hides too.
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

    TestCase {
        name: "EntryDeletion"
        when: windowShown

        property var screen: null
        property var vm: null

        function entry(id, site) {
            return { id: id, site: site, username: "", password: "p-" + id, notes: "",
                     createdAt: 1000, updatedAt: 1000 };
        }

        function seed(list) {
            const answer = TestServices.vault.onSave(list);
            tryCompare(answer, "finished", true, 30000);
            compare(answer.result, true, "the entries were stored");
        }

        function storedIds() {
            return TestServices.vault.entries.map(e => e.id);
        }

        function find(name) {
            const item = findChild(screen, name);
            verify(item, "no item " + name);
            return item;
        }

        function answer(ok) {
            tryCompare(screen.dialogView, "opened", true);
            mouseClick(ok ? screen.dialogView.okButton : screen.dialogView.cancelButton);
            tryCompare(vm.dialog, "open", false);
        }

        function init() {
            TestSupport.repairStores();
            seed([entry("a", "Alpha"), entry("b", "Beta"), entry("c", "Gamma"),
                  entry("d", "Delta")]);
            screen = createTemporaryObject(screenComponent, root);
            vm = screen.viewModel;
            waitForRendering(screen);
        }

        function cleanup() {
            TestSupport.repairStores();
        }

        function test_deleteOneCancelled() {
            vm.editEntry(1);
            mouseClick(find("deleteEntryButton"));
            tryCompare(screen.dialogView, "opened", true);
            compare(vm.dialog.message, "Êtes-vous sûr de vouloir supprimer cette entrée ?");
            verify(screen.dialogView.cancelButton.visible);
            answer(false);
            verify(vm.editorOpen);
            compare(find("editorTitle").text, "Modifier l’entrée");
            wait(50);
            compare(storedIds(), ["a", "b", "c", "d"]);
            compare(vm.saveStatus.text, "");
        }

        // Confirmed: the entry goes, the others keep their order, the editor closes and the
        // entry's tick goes with it.
        function test_deleteOneConfirmed() {
            vm.entries.toggleSelect("b");
            vm.entries.toggleSelect("c");
            compare(find("deleteSelectedButton").text, "Supprimer cochés (2)");
            vm.editEntry(1);
            mouseClick(find("deleteEntryButton"));
            answer(true);
            tryCompare(vm.saveStatus, "text", "Enregistré", 30000);
            compare(storedIds(), ["a", "c", "d"]);
            verify(!vm.editorOpen);
            compare(vm.entries.selectedIds(), ["c"]);
            compare(find("deleteSelectedButton").text, "Supprimer cochés (1)");
            compare(vm.entries.count, 3);
        }

        // A failed delete closes the editor all the same and keeps the tick.
        function test_deleteOneFailing() {
            vm.entries.toggleSelect("b");
            vm.editEntry(1);
            verify(TestSupport.breakStores());
            mouseClick(find("deleteEntryButton"));
            answer(true);
            tryCompare(vm.saveStatus, "text", "Erreur de sauvegarde", 30000);
            verify(!vm.editorOpen);
            compare(storedIds(), ["a", "b", "c", "d"]);
            compare(vm.entries.selectedIds(), ["b"]);
        }

        function test_bulkDeleteNeedsSelection() {
            const button = find("deleteSelectedButton");
            compare(button.text, "Supprimer cochés (0)");
            verify(!button.enabled);
            vm.deleteSelected();
            verify(!vm.dialog.open);
        }

        // Ticked entries hidden by the search count in the button and are deleted too; the
        // selection is emptied afterwards.
        function test_bulkDeleteWithHiddenTicks() {
            vm.entries.toggleSelect("a");
            vm.entries.search = "ta";           // Beta, Delta
            compare(vm.entries.count, 2);
            mouseClick(find("selectAllButton"));
            compare(find("selectAllButton").text, "Tout désélectionner");
            compare(find("deleteSelectedButton").text, "Supprimer cochés (3)");
            mouseClick(find("deleteSelectedButton"));
            tryCompare(screen.dialogView, "opened", true);
            compare(vm.dialog.message, "Supprimer définitivement 3 entrée(s) sélectionnée(s) ?");

            // "Annuler" keeps both the selection and the entries.
            answer(false);
            compare(vm.entries.selectedCount, 3);
            compare(storedIds(), ["a", "b", "c", "d"]);

            mouseClick(find("deleteSelectedButton"));
            answer(true);
            tryCompare(vm.saveStatus, "text", "Enregistré", 30000);
            compare(storedIds(), ["c"]);
            compare(vm.entries.selectedCount, 0);
            compare(vm.entries.count, 0);
            compare(find("emptyLabel").text, "Aucun résultat trouvé.");
            vm.entries.search = "";
            compare(vm.entries.count, 1);
            compare(find("selectAllButton").text, "Tout cocher");
        }

        // After a failed bulk delete the entries stay and the selection is empty all the same.
        function test_bulkDeleteFailing() {
            vm.entries.toggleSelect("a");
            vm.entries.toggleSelect("d");
            verify(TestSupport.breakStores());
            mouseClick(find("deleteSelectedButton"));
            answer(true);
            tryCompare(vm.saveStatus, "text", "Erreur de sauvegarde", 30000);
            compare(storedIds(), ["a", "b", "c", "d"]);
            compare(vm.entries.selectedCount, 0);
        }
    }
}
