import QtQuick
import QtQuick.Controls.Basic
import Clavora

// A one-line field of the workspace. `label` is its accessible name; `prompting` shows the
// required-field bubble under it.
TextField {
    id: field

    property string label
    property bool monospace: false
    property bool prompting: false

    implicitHeight: 44
    leftPadding: 14
    rightPadding: 14
    font.family: monospace ? Theme.monoFamily : Theme.fontFamily
    font.pixelSize: Theme.fontBody
    color: Theme.neutralDark
    placeholderTextColor: Theme.neutralLight
    selectionColor: Theme.primaryBorder
    selectedTextColor: Theme.neutralDark
    passwordCharacter: "\u2022"
    selectByMouse: true
    Accessible.name: label

    background: Rectangle {
        radius: Theme.radiusControl
        color: field.activeFocus ? Theme.card : Theme.fieldBackground
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.primary : Theme.border
    }

    RequiredPrompt {
        anchors.top: parent.bottom
        anchors.topMargin: 6
        x: 12
        visible: field.prompting
    }
}
