import QtQuick
import QtQuick.Controls.Basic
import Clavora

// A single-line search input with a magnifier. Every keystroke goes to the workspace's one
// search text; the field shows that text, so both search boxes always agree.
TextField {
    id: field

    property EntryListModel entries

    implicitHeight: 42
    leftPadding: 40
    rightPadding: 14
    text: entries ? entries.search : ""
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontBody
    color: Theme.neutralDark
    placeholderTextColor: Theme.neutralLight
    selectionColor: Theme.primaryBorder
    selectedTextColor: Theme.neutralDark
    selectByMouse: true
    inputMethodHints: Qt.ImhNoPredictiveText
    Accessible.role: Accessible.EditableText
    Accessible.name: "Recherche"

    onTextEdited: if (entries) entries.search = text

    background: Rectangle {
        radius: Theme.radiusControl
        color: field.activeFocus ? Theme.card : Theme.fieldBackground
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.primary : Theme.border

        WorkspaceIcon {
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 17
            height: 17
            name: "search"
            color: field.activeFocus ? Theme.primary : Theme.neutralLight
        }
    }
}
