import QtQuick
import QtTest
import Clavora
import ClavoraTest

// The private files tab over the real engine: adding through the chooser with the size limit,
// the rows, download through the save dialog, deletion with its confirmation, failed saves.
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
        name: "PanelsFiles"
        when: windowShown

        property var screen: null
        property var vm: null

        function find(name) {
            const item = findChild(screen, name);
            verify(item, "no item " + name);
            return item;
        }

        function storeFiles(list) {
            const answer = TestServices.vault.onSaveFiles(list);
            tryCompare(answer, "finished", true, 30000);
            compare(answer.result, true, "the files were stored");
        }

        function waitForFiles(count) {
            tryVerify(function () { return TestServices.vault.files.length === count; }, 30000,
                      "the vault does not hold " + count + " files");
        }

        function rowItems() {
            const list = find("fileRows");
            list.forceLayout();
            const rows = [];
            for (let i = 0; i < list.count; ++i)
                rows.push(list.itemAtIndex(i));
            return rows;
        }

        function closeDialog(ok) {
            mouseClick(ok ? screen.dialogView.okButton : screen.dialogView.cancelButton);
            tryCompare(vm.dialog, "open", false);
        }

        // Picks `file` in the chooser opened by "Ajouter fichier".
        function add(file) {
            TestSupport.answerNextOpenDialog(file);
            mouseClick(find("addFileButton"));
        }

        function initTestCase() {
            // The user's download folder exists, as on a desktop.
            TestSupport.downloadFolder();
        }

        function init() {
            if (!TestServices.vault.unlocked) {
                TestServices.vault.onLogin(TestSupport.vaultPassword);
                tryCompare(TestServices.vault, "unlocked", true, 30000);
            }
            storeFiles([]);
            screen = createTemporaryObject(screenComponent, root);
            vm = screen.viewModel;
            vm.tab = WorkspaceViewModel.Files;
            waitForRendering(screen);
        }

        function cleanup() {
            TestSupport.repairStores();
        }

        function test_emptyState() {
            verify(find("filesEmpty").visible);
            compare(find("filesEmptyLabel").text, "Aucun fichier sauvegardé.");
            compare(find("filesTab").badge, 0);
        }

        function test_add_data() {
            return [
                { tag: "exactly the limit", name: "plein.pdf", size: 1048576, ko: "1024",
                  type: "application/pdf" },
                { tag: "empty file", name: "vide.txt", size: 0, ko: "0", type: "text/plain" },
                { tag: "511 bytes", name: "a.bin", size: 511, ko: "0", type: "application/octet-stream" },
                { tag: "512 bytes", name: "b.txt", size: 512, ko: "1", type: "text/plain" },
                { tag: "1536 bytes, unknown type", name: "c.zzqx", size: 1536, ko: "2",
                  type: "application/octet-stream" },
            ];
        }

        // An accepted file is stored last with its record, shown with its size, and reported.
        function test_add(data) {
            storeFiles([{ id: "f0", name: "déjà.txt", type: "text/plain", size: 3,
                          dataUrl: "data:text/plain;base64,YWJj", createdAt: 1 }]);
            const source = TestSupport.writeBinaryFile(data.name, data.size);
            add(source);
            waitForFiles(2);
            const record = TestServices.vault.files[1];
            compare(TestServices.vault.files[0].id, "f0");
            compare(record.name, data.name);
            compare(record.size, data.size);
            compare(record.type, data.type);
            verify(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/.test(record.id));
            verify(record.dataUrl.startsWith("data:" + data.type + ";base64,"));
            compare(vm.saveStatus.text, "Enregistré");
            verify(!vm.dialog.open);

            const rows = rowItems();
            compare(rows.length, 2);
            compare(findChild(rows[1], "fileName").text, data.name);
            verify(findChild(rows[1], "fileDetails").text.startsWith(data.ko + " Ko \u2022 "),
                   findChild(rows[1], "fileDetails").text);
            verify(!find("filesEmpty").visible);
            compare(find("filesTab").badge, 2);
        }

        // One byte over: the alert, nothing stored, no save status; the same file again gives
        // the alert again.
        function test_oneByteOverIsRefused() {
            const big = TestSupport.writeBinaryFile("trop-gros.bin", 1048577);
            for (let attempt = 0; attempt < 2; ++attempt) {
                add(big);
                tryCompare(vm.dialog, "open", true, 30000);
                compare(vm.dialog.mode, MessageDialogViewModel.Alert);
                compare(vm.dialog.message,
                        "Fichier refusé : la taille maximale est de 1 méga par fichier.");
                closeDialog(true);
            }
            compare(TestServices.vault.files.length, 0);
            compare(vm.saveStatus.text, "");
            compare(rowItems().length, 0);
        }

        function test_cancelledOrUnreadableChoiceDoesNothing() {
            add("");
            add(TestSupport.fileUrl("absent.bin"));
            wait(300);
            verify(!vm.dialog.open);
            compare(vm.saveStatus.text, "");
            compare(TestServices.vault.files.length, 0);
        }

        // The same file twice: two rows with the same name and different ids. Two choices made
        // back to back are both kept: each save starts from the list the previous one left.
        function test_repeatedAndQuickAdditions() {
            const file = TestSupport.writeBinaryFile("double.txt", 2048);
            screen.filesPanel.addFile(file);
            screen.filesPanel.addFile(file);
            screen.filesPanel.addFile(TestSupport.writeBinaryFile("troisième.txt", 10));
            waitForFiles(3);
            // Each is stored when its reading ends, so the small one may come first.
            const files = TestServices.vault.files;
            compare(files.map(function (f) { return f.name; }).sort(),
                    ["double.txt", "double.txt", "troisième.txt"]);
            const ids = files.map(function (f) { return f.id; });
            compare(new Set(ids).size, 3);
        }

        // A file still being read when the user moves to another tab is stored all the same.
        function test_addSurvivesTabChange() {
            add(TestSupport.writeBinaryFile("en-route.bin", 1048576));
            mouseClick(find("vaultTab"));
            waitForFiles(1);
            compare(find("filesTab").badge, 1);
        }

        // Download offers the stored name in the download folder and writes the same bytes.
        function test_download() {
            const source = TestSupport.writeBinaryFile("relevé bancaire.pdf", 1048576);
            add(source);
            waitForFiles(1);
            const target = TestSupport.fileUrl("téléchargé.pdf");
            TestSupport.answerNextSaveDialog(target);
            mouseClick(findChild(rowItems()[0], "downloadButton"));
            tryVerify(function () { return TestSupport.readBytes(target) !== null; }, 30000);
            verify(TestSupport.sameBytes(source, target));
            compare(TestSupport.lastSuggestedName(), "relevé bancaire.pdf");
            compare(TestSupport.lastSuggestedFolder(), TestSupport.downloadFolder());
            compare(TestServices.vault.files.length, 1);
            verify(!vm.dialog.open);
        }

        // A download that cannot be written where the person chose says so, in the dialog.
        function test_unwritableDownloadIsSaid() {
            add(TestSupport.writeBinaryFile("contrat.pdf", 2048));
            waitForFiles(1);
            const target = TestSupport.unwritableFileUrl("contrat.pdf");
            verify(target.toString() !== "");
            TestSupport.answerNextSaveDialog(target);
            mouseClick(findChild(rowItems()[0], "downloadButton"));
            tryCompare(vm.dialog, "open", true, 30000);
            compare(vm.dialog.mode, MessageDialogViewModel.Alert);
            compare(vm.dialog.message, "Le fichier n'a pas pu être enregistré à cet emplacement.");
            compare(TestSupport.readBytes(target), null);
            compare(TestServices.vault.files.length, 1);
        }

        // A stored name from elsewhere cannot steer the save out of the download folder.
        function test_downloadNameCannotLeaveTheFolder() {
            storeFiles([{ id: "x", name: "../../.profile", type: "text/plain", size: 2,
                          dataUrl: "data:text/plain;base64,b2s=", createdAt: 1 }]);
            const target = TestSupport.fileUrl("profil.txt");
            TestSupport.answerNextSaveDialog(target);
            mouseClick(findChild(rowItems()[0], "downloadButton"));
            tryVerify(function () { return TestSupport.readBytes(target) !== null; }, 30000);
            compare(TestSupport.lastSuggestedName(), ".._.._.profile");
            compare(TestSupport.lastSuggestedFolder(), TestSupport.downloadFolder());
            compare(TestSupport.readUtf8(target), "ok");
        }

        // "Annuler" keeps the file; "OK" removes only that one, in stored order.
        function test_delete() {
            storeFiles([
                { id: "a", name: "a.txt", type: "text/plain", size: 1, dataUrl: "data:text/plain;base64,YQ==", createdAt: 1 },
                { id: "b", name: "b.txt", type: "text/plain", size: 1, dataUrl: "data:text/plain;base64,Yg==", createdAt: 2 },
                { id: "c", name: "c.txt", type: "text/plain", size: 1, dataUrl: "data:text/plain;base64,Yw==", createdAt: 3 },
            ]);
            mouseClick(findChild(rowItems()[1], "deleteFileButton"));
            tryCompare(vm.dialog, "open", true);
            compare(vm.dialog.mode, MessageDialogViewModel.Confirm);
            compare(vm.dialog.message, "Supprimer ce fichier du coffre ?");
            closeDialog(false);
            wait(100);
            compare(TestServices.vault.files.length, 3);
            compare(vm.saveStatus.text, "");

            mouseClick(findChild(rowItems()[1], "deleteFileButton"));
            tryCompare(vm.dialog, "open", true);
            closeDialog(true);
            waitForFiles(2);
            compare(TestServices.vault.files.map(function (f) { return f.id; }), ["a", "c"]);
            compare(vm.saveStatus.text, "Enregistré");
            compare(findChild(rowItems()[1], "fileName").text, "c.txt");
        }

        // A save that no store takes: "Erreur de sauvegarde", and the rows stay as the engine
        // holds them (the added file does not show, the deleted one is still there).
        function test_failedSaves() {
            storeFiles([{ id: "k", name: "garde.txt", type: "text/plain", size: 1,
                          dataUrl: "data:text/plain;base64,YQ==", createdAt: 1 }]);
            const file = TestSupport.writeBinaryFile("perdu.txt", 10);
            verify(TestSupport.breakStores());
            add(file);
            tryCompare(vm.saveStatus, "text", "Erreur de sauvegarde", 30000);
            compare(rowItems().length, 1);

            mouseClick(findChild(rowItems()[0], "deleteFileButton"));
            tryCompare(vm.dialog, "open", true);
            operations.clear();
            closeDialog(true);
            tryVerify(function () { return operations.count >= 2 && !TestServices.vault.busy; },
                      30000, "the save of the deletion ended");
            compare(TestServices.vault.files.length, 1, "the save of the deletion failed");
            compare(vm.saveStatus.text, "Erreur de sauvegarde");
            compare(rowItems().length, 1);
            compare(findChild(rowItems()[0], "fileName").text, "garde.txt");
            verify(TestSupport.repairStores());
        }
    }
}
