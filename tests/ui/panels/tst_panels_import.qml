import QtQuick
import QtTest
import Clavora
import ClavoraTest

// The CSV import from the vault tab over the real engine: the guide, the chooser, the alerts,
// the confirmation, the save and its messages.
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
        name: "PanelsImport"
        when: windowShown

        property var screen: null
        property var vm: null
        readonly property var existing: ({ id: "old-1", site: "Existant", username: "moi",
                                           password: "garde", notes: "", createdAt: 5,
                                           updatedAt: 5, extra: "conservé" })

        function find(name) {
            const item = findChild(screen, name);
            verify(item, "no item " + name);
            return item;
        }

        function seed(list) {
            const answer = TestServices.vault.onSave(list);
            tryCompare(answer, "finished", true, 30000);
            compare(answer.result, true, "the entries were stored");
        }

        function closeDialog(ok) {
            mouseClick(ok ? screen.dialogView.okButton : screen.dialogView.cancelButton);
            tryCompare(vm.dialog, "open", false);
        }

        // Opens the guide from the side navigation and picks `csv` through its button.
        function chooseCsv(name, csv) {
            if (!vm.showImportGuide)
                mouseClick(find("importCsvButton"));
            tryVerify(function () { return findChild(screen, "chooseCsvButton") !== null; });
            TestSupport.answerNextOpenDialog(TestSupport.writeFile(name, csv));
            mouseClick(find("chooseCsvButton"));
            tryCompare(vm.dialog, "open", true, 30000);
        }

        function init() {
            if (!TestServices.vault.unlocked) {
                TestServices.vault.onLogin(TestSupport.vaultPassword);
                tryCompare(TestServices.vault, "unlocked", true, 30000);
            }
            seed([existing]);
            screen = createTemporaryObject(screenComponent, root);
            vm = screen.viewModel;
            waitForRendering(screen);
        }

        function cleanup() {
            TestSupport.repairStores();
        }

        // "Importer Google CSV" from another tab shows the guide at the top of the list, above
        // the rows; its close button hides it; its link goes to the host's open-link command.
        function test_guide() {
            mouseClick(find("securityTab"));
            verify(!findChild(screen, "importGuide"));
            mouseClick(find("importCsvButton"));
            compare(vm.tab, WorkspaceViewModel.Vault);
            tryVerify(function () { return findChild(screen, "importGuide") !== null; });
            const guide = find("importGuide");
            verify(guide.visible);
            const list = find("entryRows");
            const firstRow = list.itemAtIndex(0);
            verify(firstRow.mapToItem(list, 0, 0).y >= guide.mapToItem(list, 0, guide.height).y,
                   "the guide sits above the rows");
            const linksBefore = TestSupport.openedLinks().length;
            mouseClick(findChild(guide, "googleLinkButton"));
            compare(TestSupport.openedLinks().length, linksBefore + 1);
            compare(TestSupport.openedLinks()[linksBefore],
                    "https://passwords.google.com/?pli=1&folder=settings");
            mouseClick(find("closeImportGuideButton"));
            verify(!vm.showImportGuide);
            tryVerify(function () { return findChild(screen, "importGuide") === null; });
        }

        // Usable rows become new entries after the existing ones, in file order; quoted
        // delimiters and line breaks stay in their field; rows without a password are skipped.
        function test_import() {
            const csv = "\ufeffname,url,username,password,note\r\n"
                      + "GitHub,https://github.com/login,alice,\"p,w\"\"1\",\r\n"
                      + ",https://www.www.banque.fr:8443/x,bob,  pw2  ,\"ligne 1\nligne 2\"\r\n"
                      + "Sans mot de passe,https://x.fr,carla,   ,\r\n"
                      + ",,dora,pw4\r\n";
            chooseCsv("export.csv", csv);
            compare(vm.dialog.mode, MessageDialogViewModel.Confirm);
            compare(vm.dialog.message, "Voulez-vous importer 3 mots de passe depuis Google ?");
            closeDialog(true);
            tryCompare(vm.dialog, "open", true, 30000);
            compare(vm.dialog.mode, MessageDialogViewModel.Alert);
            compare(vm.dialog.message,
                    "3 mots de passe Google ont été importés et enregistrés avec succès.");
            compare(vm.saveStatus.text, "Enregistré");
            verify(!vm.showImportGuide);

            const entries = TestServices.vault.entries;
            compare(entries.length, 4);
            compare(entries[0].id, "old-1");
            compare(entries[0].extra, "conservé");
            compare([entries[1].site, entries[1].username, entries[1].password],
                    ["GitHub", "alice", "p,w\"1"]);
            verify(entries[1].notes.startsWith("Importé de Google le "));
            compare([entries[2].site, entries[2].password, entries[2].notes],
                    ["www.banque.fr", "pw2", "ligne 1\nligne 2"]);
            compare([entries[3].site, entries[3].username, entries[3].password],
                    ["Site inconnu", "dora", "pw4"]);
            verify(entries[1].id !== entries[2].id);
            compare(entries[1].createdAt, entries[1].updatedAt);
            closeDialog(true);
            compare(vm.entries.count, 4);
        }

        function test_noUsableRow_data() {
            return [
                { tag: "header only", csv: "url,username,password\n" },
                { tag: "no password column", csv: "url,username,motdepass\nhttps://a.fr,a,b\n" },
                { tag: "no password in any row", csv: "url,password\nhttps://a.fr,\nhttps://b.fr,  \n" },
                { tag: "empty file", csv: "" },
            ];
        }

        // The alert, and nothing else: entries as they were, the guide still open.
        function test_noUsableRow(data) {
            chooseCsv("vide.csv", data.csv);
            compare(vm.dialog.mode, MessageDialogViewModel.Alert);
            compare(vm.dialog.message,
                    "Aucun mot de passe valide trouvé dans ce fichier CSV Google. Vérifiez que le "
                    + "fichier contient au moins les colonnes url/nom, username/email et password.");
            closeDialog(true);
            compare(TestServices.vault.entries.length, 1);
            compare(vm.saveStatus.text, "");
            verify(vm.showImportGuide);
        }

        // "Annuler" at the confirmation: nothing saved, no status, the guide stays; the same
        // file chosen again asks again.
        function test_cancelAtConfirmation() {
            const csv = "url,password\nhttps://a.fr,1\n";
            chooseCsv("annule.csv", csv);
            closeDialog(false);
            wait(100);
            compare(TestServices.vault.entries.length, 1);
            compare(vm.saveStatus.text, "");
            verify(vm.showImportGuide);
            verify(!vm.dialog.open);

            chooseCsv("annule.csv", csv);
            compare(vm.dialog.message, "Voulez-vous importer 1 mots de passe depuis Google ?");
            closeDialog(false);
        }

        // A save that no store takes: the error status, then the failure alert naming where the
        // diagnostic log goes; entries unchanged and the guide still open.
        function test_failedSave() {
            chooseCsv("echec.csv", "url,password\nhttps://a.fr,1\nhttps://b.fr,2\n");
            verify(TestSupport.breakStores());
            closeDialog(true);
            tryCompare(vm.dialog, "open", true, 30000);
            compare(vm.saveStatus.text, "Erreur de sauvegarde");
            verify(vm.dialog.message.startsWith(
                       "V10 - L'import a été lu, mais l'enregistrement a échoué. "),
                   vm.dialog.message);
            verify(vm.dialog.message.indexOf("sortie d'erreur standard") > 0, vm.dialog.message);
            closeDialog(true);
            compare(TestServices.vault.entries.length, 1);
            verify(vm.showImportGuide);
            verify(TestSupport.repairStores());
        }

        // Importing the same file twice adds its entries twice.
        function test_importTwice() {
            const csv = "nom,mot de passe\nSite A,1\n";
            for (let round = 0; round < 2; ++round) {
                chooseCsv("deux-fois.csv", csv);
                closeDialog(true);
                tryCompare(vm.dialog, "open", true, 30000);
                closeDialog(true);
            }
            const entries = TestServices.vault.entries;
            compare(entries.length, 3);
            compare([entries[1].site, entries[2].site], ["Site A", "Site A"]);
            verify(entries[1].id !== entries[2].id);
        }
    }
}
