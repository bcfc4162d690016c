import QtQuick
import QtTest
import Clavora
import ClavoraTest

// The frame: tabs and what survives them, the narrow layouts, the audit figures, the keyboard,
// the message dialog and the generator card, over the real engine.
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
        id: test
        name: "WorkspaceFrame"
        when: windowShown

        property var screen: null
        property var vm: null

        function entry(id, site, username, password) {
            return { id: id, site: site, username: username, password: password, notes: "",
                     createdAt: 1000, updatedAt: 1000 };
        }

        function seed(list) {
            const answer = TestServices.vault.onSave(list);
            tryCompare(answer, "finished", true, 30000);
            compare(answer.result, true, "the entries were stored");
        }

        function open() {
            root.width = 1100;
            screen = createTemporaryObject(screenComponent, root);
            verify(screen);
            vm = screen.viewModel;
            waitForRendering(screen);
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
            seed([entry("e1", "GitHub", "alice", "un"), entry("e2", "Banque", "bob", "deux"),
                  entry("e3", "Courriel", "carla", "trois")]);
            open();
        }

        function test_initialState() {
            compare(vm.tab, WorkspaceViewModel.Vault);
            verify(!vm.editorOpen);
            compare(vm.entries.search, "");
            compare(vm.entries.selectedCount, 0);
            compare(vm.generator.length, 16);
            verify(vm.generator.digits && vm.generator.symbols);
            compare(vm.generator.password.length, 16);
            compare(vm.saveStatus.text, "");
            verify(!vm.dialog.open);
            compare(find("vaultTab").badge, 3);
            compare(find("filesTab").badge, 0);
            compare(find("totalValue").text, "3");
            compare(find("uniqueValue").text, "100%");
            verify(find("tipText").text.indexOf("Le code par défaut est "
                                                + TestServices.initialSecurityCode + " après") > 0);
        }

        function test_tabsKeepEditorSearchAndSelection() {
            vm.entries.search = "  BAN";
            vm.entries.toggleSelect("e2");
            mouseClick(find("rowText"));
            tryCompare(vm, "editorShown", true);
            const site = find("siteField");
            compare(site.text, "Banque");
            TestSupport.type(site, " modifié");
            compare(vm.editor.site, "Banque modifié");

            mouseClick(find("filesTab"));
            compare(vm.tab, WorkspaceViewModel.Files);
            verify(find("filesPanel").visible);
            verify(vm.editorOpen);
            verify(!vm.editorShown);

            mouseClick(find("vaultTab"));
            tryCompare(vm, "editorShown", true);
            // Shown again: filled afresh from the stored entry, the typed text is gone.
            compare(find("siteField").text, "Banque");
            compare(find("editorTitle").text, "Modifier l’entrée");
            compare(vm.entries.search, "  BAN");
            compare(vm.entries.selectedIds(), ["e2"]);
        }

        function test_newEntryRules() {
            mouseClick(find("securityTab"));
            mouseClick(find("newEntryButton"));
            compare(vm.tab, WorkspaceViewModel.Vault);
            verify(vm.newEntry);
            compare(find("editorTitle").text, "Nouveau compte");
            verify(!find("deleteEntryButton").visible);
            TestSupport.type(find("siteField"), "Déjà tapé");
            // "+ Nouveau" while a new entry is typed changes nothing in the form.
            mouseClick(find("newEntryButton"));
            compare(find("siteField").text, "Déjà tapé");
            // The generated password never goes into the editor.
            compare(find("passwordField").text, "");
        }

        function test_importGuideSelectsVault() {
            mouseClick(find("filesTab"));
            mouseClick(find("importCsvButton"));
            compare(vm.tab, WorkspaceViewModel.Vault);
            verify(vm.showImportGuide);
            verify(find("entryList").visible);
            compare(TestSupport.opensAnswered(), 0, "no file picker opens");
        }

        function test_narrowLayouts() {
            mouseClick(find("securityTab"));
            root.width = 700;
            waitForRendering(screen);
            verify(!find("sideNavigation").visible);
            // The tab chosen before stays shown.
            verify(find("securityPanel").visible);
            verify(!screen.header.showSearch);
            verify(find("subtitle").visible);

            mouseClick(find("newEntryButton"));
            compare(vm.tab, WorkspaceViewModel.Vault);
            verify(vm.editorShown);
            keyClick(Qt.Key_Escape);
            verify(!vm.editorOpen);
            const listSearch = find("listSearch");
            verify(listSearch.visible);
            TestSupport.type(listSearch, "GIT");
            compare(vm.entries.search, "GIT");
            compare(vm.entries.count, 1);

            root.width = 600;
            waitForRendering(screen);
            verify(!find("subtitle").visible);
            vm.reportSaveOutcome(true);
            compare(vm.saveStatus.text, "Enregistré");
            verify(!find("saveStatus").visible);
            // The centre panel and the right column share the height, one over the other.
            const centre = find("centrePanel");
            const right = find("rightColumn");
            verify(right.y >= centre.y + centre.height);
            verify(right.y + right.height <= screen.height);
        }

        function test_auditFigures_data() {
            return [
                { tag: "empty vault", passwords: [], unique: "100%", good: true },
                { tag: "5 with 4 distinct", passwords: ["a", "b", "c", "d", "a"], unique: "80%", good: false },
                { tag: "6 with 5 distinct", passwords: ["a", "b", "c", "d", "e", "a"], unique: "83%", good: true },
                { tag: "case counts", passwords: ["Motdepasse", "motdepasse"], unique: "100%", good: true },
            ];
        }

        function test_auditFigures(data) {
            const list = [];
            for (let i = 0; i < data.passwords.length; ++i)
                list.push(entry("p" + i, "Site " + i, "", data.passwords[i]));
            seed(list);
            const value = find("uniqueValue");
            tryCompare(value, "text", data.unique);
            compare(find("totalValue").text, String(data.passwords.length));
            compare(find("vaultTab").badge, data.passwords.length);
            compare(Qt.colorEqual(value.color, Theme.auditGood), data.good);
            // A search that hides every entry leaves the figures alone.
            vm.entries.search = "zzz";
            compare(value.text, data.unique);
            compare(find("emptyLabel").text, "Aucun résultat trouvé.");
        }

        function test_emptyTexts() {
            seed([]);
            tryCompare(vm.entries, "total", 0);
            compare(find("emptyLabel").text, "Votre coffre est vide.");
            vm.entries.search = " ";
            compare(find("emptyLabel").text, "Aucun résultat trouvé.");
        }

        function test_keyboard() {
            keySequence("Ctrl+N");
            verify(vm.editorShown);
            verify(find("siteField").activeFocus);
            keyClick(Qt.Key_Escape);
            verify(!vm.editorOpen);
            keySequence("Ctrl+F");
            verify(screen.header.searchField.activeFocus);

            // Nothing acts while the dialog is open.
            vm.showAlert("Attention");
            tryCompare(screen.dialogView, "opened", true);
            keySequence("Ctrl+N");
            verify(!vm.editorOpen);
            keyClick(Qt.Key_Escape);
            verify(vm.dialog.open);
            mouseClick(screen.dialogView.okButton);
            tryCompare(vm.dialog, "open", false);

            keySequence("Ctrl+L");
            tryCompare(TestServices.vault, "unlocked", false);
        }

        function test_lockButton() {
            compare(find("lockButton").Accessible.name, "Verrouiller");
            mouseClick(find("lockButton"));
            tryCompare(TestServices.vault, "unlocked", false);
        }

        function test_dialogModes() {
            const view = screen.dialogView;
            let answer = null;
            vm.showAlert("Première ligne\nSeconde   ligne", function (given) { answer = given; });
            tryCompare(view, "opened", true);
            compare(find("dialogTitle").text, "MESSAGE IMPORTANT");
            verify(view.okButton.visible);
            verify(!view.cancelButton.visible);
            compare(view.messageText.text, "Première ligne\nSeconde ligne");
            compare(view.messageText.lineCount, 2);
            // A click on the veil does nothing.
            mouseClick(root, 5, 5);
            verify(vm.dialog.open);
            mouseClick(view.okButton);
            tryCompare(vm.dialog, "open", false);
            compare(answer, true);

            vm.askConfirmation("Continuer ?", function (given) { answer = given; });
            tryCompare(view, "opened", true);
            verify(view.cancelButton.visible && view.okButton.visible);
            verify(view.cancelButton.x < view.okButton.x);
            mouseClick(view.cancelButton);
            tryCompare(vm.dialog, "open", false);
            compare(answer, false);
        }

        // The software renderer runs no shaders: the veil's blur is the page's picture taken
        // small and drawn back over the whole content, smoothed; it goes when the dialog closes.
        function test_veilBlursWithoutShaders() {
            if (screen.GraphicsInfo.api !== GraphicsInfo.Software)
                skip("the Gaussian blur is used where shaders run");
            vm.showAlert("Flou", function () {});
            tryCompare(screen.dialogView, "opened", true);
            const picture = findChild(root.Window.window.contentItem, "veilPicture");
            verify(picture !== null);
            tryVerify(() => picture.ready && picture.visible, 5000);
            verify(picture.smooth);
            compare(picture.width, screen.width);
            compare(picture.height, screen.height);
            const across = picture.pictureSize.width;
            verify(across > 0 && across <= screen.width / 8, "a picture of " + across + " px across");
            mouseClick(screen.dialogView.okButton);
            tryCompare(vm.dialog, "open", false);
            verify(!picture.ready);
        }

        // A dialog requested while a bulk delete waits for its confirmation replaces it: the
        // delete never happens, and answering goes to the second request only.
        function test_dialogReplacement() {
            vm.entries.toggleSelect("e1");
            mouseClick(find("deleteSelectedButton"));
            tryCompare(screen.dialogView, "opened", true);
            compare(vm.dialog.message, "Supprimer définitivement 1 entrée(s) sélectionnée(s) ?");
            let answers = [];
            vm.askConfirmation("Autre question ?", function (given) { answers.push(given); });
            compare(screen.dialogView.messageText.text, "Autre question ?");
            mouseClick(screen.dialogView.okButton);
            tryCompare(vm.dialog, "open", false);
            compare(answers, [true]);
            wait(0);
            compare(TestServices.vault.entries.length, 3);
            compare(vm.entries.selectedCount, 1);
        }

        function test_generatorCard() {
            const card = find("generatorCard");
            compare(find("lengthLabel").text, "Longueur : 16");
            const before = vm.generator.password;
            mouseClick(find("symbolsCheck"));
            verify(!vm.generator.symbols);
            verify(vm.generator.password !== before);
            verify(!/[!@#$%^&*()_+~`|}{\[\]:;?><,.\/=-]/.test(vm.generator.password));
            const slider = find("lengthSlider");
            slider.forceActiveFocus();
            keyClick(Qt.Key_Right);
            compare(vm.generator.length, 17);
            compare(vm.generator.password.length, 17);
            compare(find("lengthLabel").text, "Longueur : 17");

            const copy = find("generatorCopyButton");
            mouseClick(copy);
            compare(copy.text, "Copié");
            compare(TestSupport.clipboardText(), vm.generator.password);
            compare(TestSupport.clipboardHint(), "secret");
            mouseClick(find("regenerateButton"));
            compare(copy.text, "Copier");
            verify(TestSupport.clipboardText() !== vm.generator.password);
        }

        function test_rowCopy() {
            const copy = find("copyButton");
            mouseClick(copy);
            compare(TestSupport.clipboardText(), "un");
            compare(TestSupport.clipboardHint(), "secret");
            compare(vm.entries.copiedId, "e1");
            compare(copy.text, "Copié");
            tryCompare(copy, "text", "Copier", 4000);
        }
    }
}
