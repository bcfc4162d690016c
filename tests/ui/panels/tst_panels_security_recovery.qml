import QtQuick
import QtTest
import Clavora
import ClavoraTest

// The security tab when the recovery answers are left empty: the change of the master password
// goes through, the stale recovery record is dropped and the panel says so; the answer fields
// then go, since the engine no longer needs them.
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
        name: "PanelsSecurityRecovery"
        when: windowShown

        property var screen: null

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

        function press(name) {
            const button = find(name);
            const flick = find("securityFlick");
            const top = button.mapToItem(flick.contentItem, 0, 0).y;
            if (top < flick.contentY || top + button.height > flick.contentY + flick.height)
                flick.contentY = Math.max(0, Math.min(top - 10, flick.contentHeight - flick.height));
            mouseClick(button);
            verify(panel().busy, "the press started an operation");
            tryCompare(panel(), "busy", false, 60000);
        }

        function test_changeWithoutAnswers() {
            screen = createTemporaryObject(screenComponent, root);
            waitForRendering(screen);
            mouseClick(find("securityTab"));
            tryVerify(function () { return findChild(screen, "securityPanel") !== null; });
            // The questions come from the stores when the panel opens.
            tryVerify(function () { return findChild(screen, "recoveryAnswerField2") !== null; }, 30000);
            tryCompare(TestServices.vault, "busy", false, 30000);

            const first = TestSupport.vaultPassword + "-un";
            typeInto("codeField", TestServices.initialSecurityCode);
            typeInto("oldPasswordField", TestSupport.vaultPassword);
            typeInto("newPasswordField", first);
            press("changeMasterPasswordButton");
            compare(find("securityMessageText").text,
                    "Mot de passe maître modifié, questions de récupération supprimées.");
            tryVerify(function () { return findChild(screen, "recoveryAnswerField1") === null; }, 30000);
            compare(TestServices.vault.recoveryQuestions.length, 0);
            tryCompare(TestServices.vault, "busy", false, 30000);

            // Without a record, a change asks nothing more.
            const second = TestSupport.vaultPassword + "-deux";
            typeInto("oldPasswordField", first);
            typeInto("newPasswordField", second);
            press("changeMasterPasswordButton");
            compare(find("securityMessageText").text, "Mot de passe maître modifié avec succès.");

            const vault = TestServices.vault;
            vault.onLock();
            tryCompare(vault, "unlocked", false);
            vault.onLogin(second);
            tryCompare(vault, "unlocked", true, 60000);
        }
    }
}
