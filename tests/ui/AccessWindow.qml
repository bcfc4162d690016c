import QtQuick
import QtTest
import ClavoraTest

// Opens the program's root window (Main.qml) for a test and finds the items of its screens.
QtObject {
    id: driver

    required property TestCase test
    property var window: null

    function open() {
        const component = Qt.createComponent("qrc:/Clavora/page/Main.qml");
        test.compare(component.status, Component.Ready, component.errorString());
        window = component.createObject(null, { width: 1100, height: 820, services: TestServices });
        test.verify(window !== null);
        window.show();
        window.requestActivate();
        test.tryVerify(() => window.active, 5000, "the window takes the keyboard");
    }

    function close() {
        if (window)
            window.destroy();
        window = null;
    }

    // The item with this object name, which must exist.
    function item(name) {
        const found = test.findChild(window.contentItem, name);
        test.verify(found !== null, "no item named " + name);
        return found;
    }

    function has(name) {
        const found = test.findChild(window.contentItem, name);
        return found !== null && found.visible;
    }

    function screen() {
        return test.findChild(window.contentItem, "accessScreen");
    }

    function vm() {
        return item("accessScreen").viewModel;
    }

    // Lets the layouts above an item place it after a change, so that a click lands on it.
    function settle(target) {
        for (let up = target; up; up = up.parent)
            test.waitForItemPolished(up);
    }

    function click(name) {
        const target = item(name);
        test.verify(target.visible, name + " is not shown");
        settle(target);
        test.mouseClick(target);
    }

    // Replaces a field's text by typing, as a person does after selecting it all.
    function retype(name, text) {
        const field = item(name);
        field.forceActiveFocus();
        field.selectAll();
        if (text === "")
            test.verify(TestSupport.press(field, Qt.Key_Backspace));
        else
            test.verify(TestSupport.type(field, text), name + " takes no typing");
    }

    function message() {
        const box = item("messageBox");
        return box.visible ? box.text : "";
    }
}
