import QtQuick
import QtTest
import Clavora
import ClavoraTest

// The security tab over the real engine: the code fields' filter, every message, what each
// success clears, the reset when the tab is left, and a change of the master password that
// seals the recovery record again.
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
        name: "PanelsSecurity"
        when: windowShown

        property var screen: null
        property var vm: null
        // What the vault holds now: the tests below change both.
        property string password: TestSupport.vaultPassword
        property string code: TestServices.initialSecurityCode
        readonly property var answers: ["Crêpes", "Nîmes"]

        function find(name) {
            const item = findChild(screen, name);
            verify(item, "no item " + name);
            return item;
        }

        function panel() {
            return find("securityPanel").panel;
        }

        function typeInto(name, text) {
            verify(TestSupport.type(find(name), text));
        }

        // Scrolls the panel so that the item is in sight, as a person would before clicking.
        function reveal(item) {
            const flick = find("securityFlick");
            const top = item.mapToItem(flick.contentItem, 0, 0).y;
            if (top < flick.contentY || top + item.height > flick.contentY + flick.height)
                flick.contentY = Math.max(0, Math.min(top - 10, flick.contentHeight - flick.height));
        }

        // Presses a button of the panel and waits for the engine's answer to that press.
        function press(name) {
            const button = find(name);
            reveal(button);
            mouseClick(button);
            verify(panel().busy, "the press started an operation");
            tryCompare(panel(), "busy", false, 60000);
        }

        function openPanel() {
            mouseClick(find("securityTab"));
            tryVerify(function () { return findChild(screen, "securityPanel") !== null; });
            // The panel reads the stored questions when it opens.
            tryCompare(TestServices.vault, "busy", false, 30000);
            waitForRendering(screen);
        }

        function init() {
            if (!TestServices.vault.unlocked) {
                TestServices.vault.onLogin(password);
                tryCompare(TestServices.vault, "unlocked", true, 30000);
            }
            screen = createTemporaryObject(screenComponent, root);
            vm = screen.viewModel;
            waitForRendering(screen);
            openPanel();
        }

        function cleanup() {
            TestSupport.repairStores();
        }

        function test_layout() {
            compare(find("securityIntro").text,
                    "Cette zone est protégée par un code à 4 chiffres. Code initial après création : "
                    + TestServices.initialSecurityCode + ".");
            compare(find("codeField").placeholderText, TestServices.initialSecurityCode);
            verify(!find("securityMessage").visible);
            verify(!find("shownMasterPasswordBox").visible);
            // Side by side from 768 px, one above the other below.
            const master = find("masterPasswordCard");
            const codeCard = find("codeCard");
            compare(master.y, codeCard.y);
            verify(codeCard.x >= master.x + master.width);
            root.width = 700;
            waitForRendering(screen);
            compare(master.x, codeCard.x);
            verify(codeCard.y >= master.y + master.height);
            root.width = 1100;
            // The stored questions, each over its answer field.
            compare(find("recoveryQuestionLabel1").text, "Quel est votre plat préféré ?");
            compare(find("recoveryQuestionLabel2").text, "Dans quelle ville êtes-vous né ?");
        }

        function test_codeFilter_data() {
            return [
                { tag: "code, letters between digits", field: "codeField", typed: "1a2b3c", kept: "123" },
                { tag: "code, five digits", field: "codeField", typed: "12345", kept: "1234" },
                { tag: "code, non-ASCII digits", field: "codeField", typed: "١2٣4", kept: "24" },
                { tag: "new code, letters between digits", field: "newCodeField", typed: "x9y8", kept: "98" },
                { tag: "new code, five digits", field: "newCodeField", typed: "987654", kept: "9876" },
            ];
        }

        // Typed one character at a time, or pasted whole: digits only, the first four.
        function test_codeFilter(data) {
            const field = find(data.field);
            const property = data.field === "codeField" ? "code" : "newCode";
            typeInto(data.field, data.typed);
            compare(field.text, data.kept);
            compare(panel()[property], data.kept);

            field.selectAll();
            keyClick(Qt.Key_Delete);
            compare(panel()[property], "");
            TestSupport.setClipboardText(data.typed + "0000");
            keySequence(StandardKey.Paste);
            const pasted = (data.typed + "0000").replace(/[^0-9]/g, "").slice(0, 4);
            compare(field.text, pasted);
            compare(panel()[property], pasted);
            compare(field.echoMode, TextInput.Password);
        }

        // Viewing: no code and a wrong code are refused; the right one shows the password; a
        // refused code afterwards leaves it on display.
        function test_viewing() {
            press("viewMasterPasswordButton");
            compare(find("securityMessageText").text, "Code à 4 chiffres incorrect.");
            verify(!find("shownMasterPasswordBox").visible);

            typeInto("codeField", code);
            press("viewMasterPasswordButton");
            compare(find("securityMessageText").text, "Accès autorisé.");
            verify(find("shownMasterPasswordBox").visible);
            compare(find("shownMasterPassword").text, password);
            mouseClick(find("shownMasterPassword"));
            compare(find("shownMasterPassword").selectedText, password);

            find("codeField").selectAll();
            keyClick(Qt.Key_Delete);
            typeInto("codeField", code === "9999" ? "1111" : "9999");
            press("viewMasterPasswordButton");
            compare(find("securityMessageText").text, "Code à 4 chiffres incorrect.");
            compare(find("shownMasterPassword").text, password);
        }

        function test_refusals_data() {
            return [
                { tag: "master: wrong code", wrongCode: true, old: "", fresh: "assez-long",
                  button: "changeMasterPasswordButton", message: "Code à 4 chiffres incorrect." },
                { tag: "master: wrong old password", old: "pas-le-bon", fresh: "assez-long",
                  button: "changeMasterPasswordButton", message: "Ancien mot de passe maître incorrect." },
                { tag: "master: new password too short", old: "*", fresh: "court",
                  button: "changeMasterPasswordButton",
                  message: "Le nouveau mot de passe doit faire au moins 6 caractères." },
                { tag: "master: wrong answers", old: "*", fresh: "assez-long", answers: ["Crêpes", "Nice"],
                  button: "changeMasterPasswordButton",
                  message: "Les réponses aux questions sont incorrectes." },
                { tag: "code: wrong code", wrongCode: true, newCode: "1234", button: "changeCodeButton",
                  message: "Ancien code incorrect." },
                { tag: "code: three digits, right code", newCode: "123", button: "changeCodeButton",
                  message: "Le nouveau code doit contenir exactement 4 chiffres." },
                { tag: "code: three digits, wrong code", wrongCode: true, newCode: "123",
                  button: "changeCodeButton", message: "Ancien code incorrect." },
            ];
        }

        // Each refusal shows the engine's message and keeps every field as typed.
        function test_refusals(data) {
            const typedCode = data.wrongCode ? (code === "9999" ? "1111" : "9999") : code;
            typeInto("codeField", typedCode);
            if (data.old !== undefined) {
                typeInto("oldPasswordField", data.old === "*" ? password : data.old);
                typeInto("newPasswordField", data.fresh);
                const given = data.answers || answers;
                typeInto("recoveryAnswerField1", given[0]);
                typeInto("recoveryAnswerField2", given[1]);
            }
            if (data.newCode !== undefined)
                typeInto("newCodeField", data.newCode);
            press(data.button);
            compare(find("securityMessageText").text, data.message);
            compare(find("codeField").text, typedCode);
            if (data.old !== undefined) {
                compare(find("oldPasswordField").text, data.old === "*" ? password : data.old);
                compare(find("newPasswordField").text, data.fresh);
                compare(find("recoveryAnswerField1").text, (data.answers || answers)[0]);
            }
            if (data.newCode !== undefined)
                compare(find("newCodeField").text, data.newCode);
        }

        // A new code: the message, both code fields emptied and the shown password hidden;
        // viewing then needs the new code.
        function test_codeChange() {
            const next = code === "2468" ? "1357" : "2468";
            typeInto("codeField", code);
            press("viewMasterPasswordButton");
            typeInto("newCodeField", next);
            press("changeCodeButton");
            compare(find("securityMessageText").text, "Code de protection modifié.");
            code = next;
            compare(find("codeField").text, "");
            compare(find("newCodeField").text, "");
            verify(!find("shownMasterPasswordBox").visible);

            press("viewMasterPasswordButton");
            compare(find("securityMessageText").text, "Code à 4 chiffres incorrect.");
            typeInto("codeField", next);
            press("viewMasterPasswordButton");
            compare(find("securityMessageText").text, "Accès autorisé.");
        }

        // A new master password with the recovery answers: the message, the password and answer
        // fields emptied and masked again, the code kept, the shown password hidden and the new one shown on the
        // next view. Locked, the recovery with the answers gives the new password, and the
        // vault opens with it.
        function test_masterPasswordChange() {
            const next = password + "-neuf";
            typeInto("codeField", code);
            press("viewMasterPasswordButton");
            typeInto("oldPasswordField", password);
            typeInto("newPasswordField", next);
            reveal(find("newPasswordField"));
            mouseClick(find("newPasswordFieldToggle"));
            compare(find("newPasswordField").echoMode, TextInput.Normal);
            compare(find("oldPasswordField").echoMode, TextInput.Password);
            typeInto("recoveryAnswerField1", answers[0]);
            typeInto("recoveryAnswerField2", answers[1]);
            press("changeMasterPasswordButton");
            compare(find("securityMessageText").text, "Mot de passe maître modifié avec succès.");
            password = next;
            for (const name of ["oldPasswordField", "newPasswordField", "recoveryAnswerField1",
                                "recoveryAnswerField2"])
                compare(find(name).text, "", name);
            compare(find("codeField").text, code);
            // The next password typed is hidden again.
            compare(find("newPasswordField").echoMode, TextInput.Password);
            verify(!find("newPasswordField").shown);
            verify(!find("shownMasterPasswordBox").visible);
            press("viewMasterPasswordButton");
            compare(find("shownMasterPassword").text, next);

            const vault = TestServices.vault;
            vault.onLock();
            tryCompare(vault, "unlocked", false);
            vault.onRecover(answers);
            tryCompare(vault, "recoveredPassword", next, 60000);
            vault.onClearRecovered();
            vault.onLogin(next);
            tryCompare(vault, "unlocked", true, 60000);
            compare(vault.error, "");
        }

        // Leaving the tab, by another tab or by "+ Nouveau", drops every value.
        function test_resetOnTabChange() {
            typeInto("codeField", code);
            press("viewMasterPasswordButton");
            typeInto("oldPasswordField", "tapé");
            typeInto("newCodeField", "42");
            typeInto("recoveryAnswerField1", "réponse");
            verify(find("shownMasterPasswordBox").visible);

            mouseClick(find("vaultTab"));
            tryVerify(function () { return findChild(screen, "securityPanel") === null; });
            openPanel();
            for (const name of ["codeField", "oldPasswordField", "newPasswordField", "newCodeField",
                                "recoveryAnswerField1", "recoveryAnswerField2"])
                compare(find(name).text, "", name);
            verify(!find("securityMessage").visible);
            verify(!find("shownMasterPasswordBox").visible);

            typeInto("codeField", code);
            mouseClick(find("newEntryButton"));
            tryVerify(function () { return findChild(screen, "securityPanel") === null; });
            openPanel();
            compare(find("codeField").text, "");
        }

        // An operation that ends without an answer (no store can be read or written) leaves
        // the panel as it was: no new message, every field kept.
        function test_failedOperationKeepsPanel() {
            typeInto("codeField", code);
            press("viewMasterPasswordButton");
            typeInto("newCodeField", "1234");
            verify(TestSupport.breakStores());
            press("changeCodeButton");
            compare(find("securityMessageText").text, "Accès autorisé.");
            compare(find("codeField").text, code);
            compare(find("newCodeField").text, "1234");
            verify(find("shownMasterPasswordBox").visible);
            verify(TestSupport.repairStores());
        }
    }
}
