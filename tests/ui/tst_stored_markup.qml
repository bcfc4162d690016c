import QtQuick
import QtTest
import Clavora
import ClavoraTest

// Stored text is never markup: a vault whose questions, master password, entry and file name
// are markup (bold, links, images pointing at a local listener) shows each as the literal text
// on the real screens, and nothing reaches the listener. The engine itself refuses the network.
TestCase {
    id: test
    name: "StoredMarkup"
    when: windowShown

    AccessWindow {
        id: app
        test: test
    }

    Component {
        id: plainReference
        Text {
            textFormat: Text.PlainText
        }
    }

    function stored(role) {
        return TestSupport.stored[role];
    }

    function fetched() {
        return TestSupport.connections + " request(s) reached the listener: "
                + TestSupport.requestLines.join(", ");
    }

    // Every visible text element under `root` whose text is exactly `literal`.
    function drawnTexts(root, literal) {
        let found = [];
        for (let i = 0; i < root.children.length; ++i) {
            const child = root.children[i];
            if (!child.visible)
                continue;
            if (child.textFormat !== undefined && child.text === literal)
                found.push(child);
            found = found.concat(drawnTexts(child, literal));
        }
        return found;
    }

    // `item` draws `literal` as plain text: its format says so, and what it lays out is the
    // literal, not a rendering of the markup.
    function verifyPlain(item, literal, what) {
        // A text input has no text format: it never reads markup.
        if (item.echoMode === undefined)
            compare(item.textFormat, Text.PlainText, what + " is drawn as plain text");
        if (item.getText !== undefined) {
            // A text edit or input: what it holds once laid out.
            compare(item.getText(0, item.length), literal, what + " holds the literal");
            return;
        }
        compare(item.text, literal, what);
        const reference = createTemporaryObject(plainReference, test,
                                                { text: literal, font: item.font });
        // Drawn as markup, the tags would vanish and the images show as small boxes: far off.
        fuzzyCompare(item.implicitWidth - item.leftPadding - item.rightPadding,
                     reference.implicitWidth, 2 + reference.implicitWidth / 100,
                     what + " is as wide as the literal");
    }

    // The one element that draws `literal`.
    function drawnOnce(literal, what) {
        const found = drawnTexts(app.window.contentItem, literal);
        compare(found.length, 1, what + " is drawn once");
        verifyPlain(found[0], literal, what);
        return found[0];
    }

    function initTestCase() {
        app.open();
        compare(app.vm().view, AccessViewModel.Unlock);
    }

    function cleanupTestCase() {
        app.close();
    }

    function test_1_recoveryQuestionsAndRecoveredPassword() {
        app.click("forgotPasswordButton");
        compare(app.vm().view, AccessViewModel.Recovery);
        verifyPlain(app.item("recoveryQuestion1Label"), stored("question1"), "question 1");
        verifyPlain(app.item("recoveryQuestion2Label"), stored("question2"), "question 2");

        TestSupport.type(app.item("recoveryAnswer1Field"), "minou");
        TestSupport.type(app.item("recoveryAnswer2Field"), "lille");
        app.click("recoverButton");
        tryVerify(() => app.has("recoveredPasswordPanel"), 20000, "the password is shown");
        verifyPlain(app.item("recoveredPasswordText"), stored("master"), "recovered password");
        app.click("backToLoginButton");
        app.click("cancelRecoveryButton");
    }

    function test_2_entryInTheListAndTheEditor() {
        // Back to the unlock form, wherever the recovery stopped.
        for (const name of ["backToLoginButton", "cancelRecoveryButton"]) {
            if (app.has(name))
                app.click(name);
        }
        app.retype("passwordField", stored("master"));
        app.click("submitPasswordButton");
        tryVerify(() => app.has("workspaceScreen"), 20000, "the workspace opens");
        app.settle(app.item("rowText"));

        drawnOnce(stored("site"), "the row's site");
        drawnOnce(stored("username"), "the row's user name");

        app.click("rowText");
        tryVerify(() => app.has("editorView"), 5000, "the editor opens");
        compare(app.item("siteField").text, stored("site"));
        compare(app.item("usernameField").text, stored("username"));
        compare(app.item("passwordField").text, stored("password"));
        verifyPlain(app.item("notesField"), stored("notes"), "the notes");
        app.click("editorCloseButton");
    }

    function test_3_privateFileName() {
        app.click("filesTab");
        const list = app.item("fileRows");
        tryCompare(list, "count", 1);
        list.forceLayout();
        app.settle(list);
        drawnOnce(stored("fileName"), "the file name");
    }

    function test_4_nothingReachedTheListener() {
        // An image is fetched asynchronously once laid out: give any request time to arrive.
        wait(1000);
        compare(TestSupport.connections, 0, fetched());
    }

    Component {
        id: richImage
        Text {
            textFormat: Text.RichText
            text: "<img src=\"" + TestSupport.listenerAddress + "/rich.png\">"
        }
    }
    Component {
        id: remoteImage
        Image {
            source: TestSupport.listenerAddress + "/image.png"
        }
    }

    // Whatever a future element asks for, the engine sends nothing over the network.
    function test_5_engineRefusesTheNetwork() {
        const image = createTemporaryObject(remoteImage, test);
        tryCompare(image, "status", Image.Error, 5000, "the image is refused, not awaited");

        const request = new XMLHttpRequest();
        request.open("GET", TestSupport.listenerAddress + "/request");
        request.send();
        tryCompare(request, "readyState", 4, 5000, "the request ends at once");
        compare(request.status, 0);

        const component = Qt.createComponent(TestSupport.listenerAddress + "/Remote.qml");
        tryVerify(() => component.status === Component.Error, 5000, "the remote file is refused");

        createTemporaryObject(richImage, test);
        wait(1000);
        compare(TestSupport.connections, 0, fetched());
    }
}
