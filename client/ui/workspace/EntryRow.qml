import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Clavora

// One row of the entry list: tick box, initial, site over user name (a click edits), the edit
// button and the copy button. It never shows the password or the notes.
Item {
    id: row

    required property int index
    required property string entryId
    required property string site
    required property string username
    required property string initial
    required property bool selected
    required property bool copied
    required property WorkspaceViewModel vm
    property bool showCopyLabel: true
    // What the row's buttons name to a screen reader: the site, or "l'entrée" when it has none.
    readonly property string entryName: row.site.trim() !== "" ? row.site.trim() : "l'entrée"

    // The keyboard lands on the tick box first, for Up and Down from another row.
    function focusFirst(reason) {
        check.forceActiveFocus(reason);
    }
    // Opens the editor on this entry; the list remembers it to give the keyboard back here.
    function edit() {
        if (row.ListView.view)
            row.ListView.view.lastEditedId = row.entryId;
        row.vm.editEntry(row.index);
    }
    // A row taking the keyboard is brought whole into sight, so that Tab reaches every row.
    function reveal() {
        if (row.ListView.view)
            row.ListView.view.positionViewAtIndex(row.index, ListView.Contain);
    }

    implicitHeight: 68

    // A row put aside for reuse stays in the item tree, hidden: disabled there, so that Tab
    // never lands on it.
    property bool pooled: false
    enabled: !pooled
    ListView.onPooled: pooled = true
    ListView.onReused: pooled = false

    // Up and Down move between rows, onto the first control of the next or previous one.
    Keys.onUpPressed: function (event) {
        event.accepted = row.ListView.view !== null && row.ListView.view.focusRow(row.index - 1);
    }
    Keys.onDownPressed: function (event) {
        event.accepted = row.ListView.view !== null && row.ListView.view.focusRow(row.index + 1);
    }

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: 6
        radius: Theme.radiusBox
        color: hover.hovered || row.selected ? Theme.rowHover : Theme.card
        border.color: row.selected ? Theme.primaryTint : (hover.hovered ? Theme.border : "transparent")
    }
    HoverHandler {
        id: hover
    }

    RowLayout {
        anchors.fill: parent
        anchors.bottomMargin: 6
        anchors.leftMargin: 12
        anchors.rightMargin: 10
        spacing: 12

        WorkspaceCheckBox {
            id: check
            objectName: "rowCheck"
            checked: row.selected
            label: "Cocher " + row.entryName
            onActiveFocusChanged: if (activeFocus) row.reveal()
            // The model holds the selection; the box only shows it.
            nextCheckState: function () { return row.selected ? Qt.Checked : Qt.Unchecked; }
            onClicked: row.vm.entries.toggleSelect(row.entryId)
        }

        Rectangle {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            radius: Theme.radiusControl
            color: Theme.primaryPale
            border.color: Theme.primaryTint
            Accessible.ignored: true
            Text {
                anchors.centerIn: parent
                text: row.initial
                textFormat: Text.PlainText
                color: Theme.primary
                font.family: Theme.fontFamily
                font.pixelSize: 17
                font.weight: Font.Black
            }
        }

        // The text: a click opens the editor on this entry.
        AbstractButton {
            id: textButton
            objectName: "rowText"
            Layout.fillWidth: true
            Layout.fillHeight: true
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: ("Modifier " + row.entryName).trim()
            onActiveFocusChanged: if (activeFocus) row.reveal()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: row.edit()
            background: Rectangle {
                radius: 8
                color: "transparent"
                border.width: textButton.visualFocus ? 2 : 0
                border.color: Theme.primary
            }
            contentItem: Column {
                spacing: 2
                topPadding: (textButton.height - implicitHeight) / 2
                Text {
                    width: parent.width
                    text: row.site
                    color: Theme.neutralDark
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontBody
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
                Text {
                    width: parent.width
                    text: row.username
                    color: Theme.neutral
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
            }
        }

        WorkspaceButton {
            objectName: "editButton"
            compact: true
            variant: "ghost"
            iconName: "pen"
            Accessible.name: ("Modifier " + row.entryName).trim()
            onActiveFocusChanged: if (activeFocus) row.reveal()
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: "Modifier"
            onClicked: row.edit()
        }
        WorkspaceButton {
            objectName: "copyButton"
            compact: true
            variant: row.copied ? "ghost" : "pale"
            iconName: row.copied ? "check" : "copy"
            iconColor: row.copied ? Theme.success : textColor
            text: row.copied ? "Copié" : (row.showCopyLabel ? "Copier" : "")
            Accessible.name: row.copied ? "Copié" : ("Copier le mot de passe de " + row.entryName).trim()
            onActiveFocusChanged: if (activeFocus) row.reveal()
            onClicked: row.vm.copyEntryPassword(row.index)
        }
    }
}
