import QtQuick
import QtQuick.Controls.Basic
import Clavora

// A masked password field of the workspace with the eye that shows or hides what was typed.
WorkspaceTextField {
    id: field

    property bool shown: false
    readonly property alias toggle: toggle

    echoMode: shown ? TextInput.Normal : TextInput.Password
    // Copy and cut keys go through the secret clipboard.
    Component.onCompleted: SecretClipboard.guard(this)
    // The eye appears once something is typed, leaving the placeholder the whole width.
    rightPadding: toggle.visible ? 40 : leftPadding

    ShowPasswordToggle {
        id: toggle
        objectName: field.objectName + "Toggle"
        visible: field.text.length > 0
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 32
        implicitHeight: 32
        shown: field.shown
        onClicked: field.shown = !field.shown
    }
}
