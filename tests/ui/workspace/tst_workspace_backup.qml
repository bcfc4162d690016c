import QtQuick
import QtTest
import Clavora
import ClavoraTest

// Backup export and import from the workspace over the real engine.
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
        name: "WorkspaceBackup"
        when: windowShown

        property var screen: null
        property var vm: null

        function seed(list) {
            const answer = TestServices.vault.onSave(list);
            tryCompare(answer, "finished", true, 30000);
            compare(answer.result, true, "the entries were stored");
        }

        function find(name) {
            const item = findChild(screen, name);
            verify(item, "no item " + name);
            return item;
        }

        function init() {
            if (!TestServices.vault.unlocked) {
                TestServices.vault.onLogin(TestSupport.vaultPassword);
                tryCompare(TestServices.vault, "unlocked", true, 30000);
            }
            seed([{ id: "k1", site: "Café", username: "zoé", password: "s1", notes: "",
                    createdAt: 1, updatedAt: 1 }]);
            screen = createTemporaryObject(screenComponent, root);
            vm = screen.viewModel;
            waitForRendering(screen);
        }

        // A file that is not a backup: the alert, and nothing else changes; choosing the same
        // file again shows the alert again. A cancelled chooser does nothing.
        function test_refusedImport() {
            vm.entries.toggleSelect("k1");
            mouseClick(find("filesTab"));
            const file = TestSupport.writeFile("pas-une-sauvegarde.json", "{\"vault\": {\"iv\": \"\"}}");
            for (let attempt = 0; attempt < 2; ++attempt) {
                TestSupport.answerNextOpenDialog(file);
                mouseClick(find("importButton"));
                tryCompare(vm.dialog, "open", true, 30000);
                compare(vm.dialog.mode, MessageDialogViewModel.Alert);
                compare(vm.dialog.message, "Fichier de sauvegarde JSON invalide ou corrompu.");
                mouseClick(screen.dialogView.okButton);
                tryCompare(vm.dialog, "open", false);
            }
            verify(TestServices.vault.unlocked);
            compare(vm.tab, WorkspaceViewModel.Files);
            compare(vm.entries.selectedIds(), ["k1"]);
            compare(TestServices.vault.entries.length, 1);

            TestSupport.answerNextOpenDialog("");
            mouseClick(find("importButton"));
            wait(50);
            verify(!vm.dialog.open);
        }

        // Export offers clavora-backup-<UTC date>.json in the download folder and writes the
        // backup as UTF-8 without a byte-order mark, with no dialog or status; importing that
        // file locks the vault, which then opens with its password and its entries.
        function test_exportThenImport() {
            const downloads = TestSupport.downloadFolder();
            const target = TestSupport.fileUrl("export.json");
            TestSupport.answerNextSaveDialog(target);
            mouseClick(find("exportButton"));
            tryVerify(function () { return TestSupport.readBytes(target) !== null; }, 30000);
            compare(TestSupport.lastSuggestedName(), "clavora-backup-" + TestSupport.utcDate() + ".json");
            compare(TestSupport.lastSuggestedFolder(), downloads);
            const bytes = TestSupport.readBytes(target);
            compare(bytes.charAt(0), "{");
            const backup = JSON.parse(TestSupport.readUtf8(target));
            compare(backup.format, "ClavoraBackup");
            verify(backup.vault.encryptedData.length > 0);
            compare(backup.recovery.questions[0], "Quel est votre plat préféré ?");
            verify(!vm.dialog.open);
            compare(vm.saveStatus.text, "");

            // A later change, undone by importing the earlier backup.
            seed([]);
            TestSupport.answerNextOpenDialog(target);
            mouseClick(find("importButton"));
            tryCompare(TestServices.vault, "unlocked", false, 30000);
            TestServices.vault.onLogin(TestSupport.vaultPassword);
            tryCompare(TestServices.vault, "unlocked", true, 30000);
            compare(TestServices.vault.entries.length, 1);
            compare(TestServices.vault.entries[0].site, "Café");
        }

        // A backup that cannot be written where the person chose says so, in the dialog.
        function test_unwritableExportIsSaid() {
            const target = TestSupport.unwritableFileUrl("sauvegarde.json");
            verify(target.toString() !== "");
            TestSupport.answerNextSaveDialog(target);
            mouseClick(find("exportButton"));
            tryCompare(vm.dialog, "open", true, 30000);
            compare(vm.dialog.mode, MessageDialogViewModel.Alert);
            compare(vm.dialog.message, "La sauvegarde n'a pas pu être enregistrée à cet emplacement.");
            compare(TestSupport.readBytes(target), null);
            tryVerify(() => screen.dialogView.okButton.activeFocus, 2000, "OK has the keyboard");
            keyClick(Qt.Key_Space);
            tryCompare(vm.dialog, "open", false);
        }

        function test_cancelledExportWritesNothing() {
            const target = TestSupport.fileUrl("never.json");
            const before = TestSupport.savesAnswered();
            TestSupport.answerNextSaveDialog("");
            mouseClick(find("exportButton"));
            tryVerify(function () { return TestSupport.savesAnswered() === before + 1; }, 30000);
            wait(50);
            compare(TestSupport.readBytes(target), null);
            verify(!vm.dialog.open);
        }
    }
}
