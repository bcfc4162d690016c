import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Clavora

// One stored file: its icon, its name in bold on one line, "{k} Ko • {when}", then the link
// "Télécharger" and the red trash button.
Rectangle {
    id: row

    required property int index
    required property string name
    required property string details
    property FilesPanelViewModel panel

    implicitHeight: layout.implicitHeight + 24
    radius: Theme.radiusBox
    color: hover.hovered ? Theme.rowHover : Theme.card
    border.width: 1
    border.color: Theme.border

    HoverHandler {
        id: hover
    }

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 6
        spacing: 10

        Rectangle {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            radius: Theme.radiusControl
            color: Theme.primaryPale
            WorkspaceIcon {
                anchors.centerIn: parent
                width: 20
                height: 20
                name: "fileArchive"
                color: Theme.primary
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text {
                objectName: "fileName"
                Layout.fillWidth: true
                text: row.name
                color: Theme.neutralDark
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontBody
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            Text {
                objectName: "fileDetails"
                Layout.fillWidth: true
                text: row.details
                color: Theme.neutral
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
                // Wraps rather than losing the time in a narrow panel.
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
        Button {
            id: download
            objectName: "downloadButton"
            text: "Télécharger"
            padding: 6
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            // Trimmed: a file without a name gives no trailing space.
            Accessible.name: (text + " " + row.name).trim()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: row.panel.download(row.index)
            background: Rectangle {
                radius: 8
                color: "transparent"
                border.width: download.visualFocus ? 2 : 0
                border.color: Theme.primary
            }
            contentItem: Text {
                text: download.text
                color: download.hovered ? Theme.primaryDark : Theme.primary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall + 1
                font.weight: Font.Bold
                font.underline: download.hovered
            }
        }
        WorkspaceButton {
            objectName: "deleteFileButton"
            compact: true
            variant: "ghost"
            iconName: "trash"
            iconColor: Theme.error
            Accessible.name: ("Supprimer " + row.name).trim()
            onClicked: row.panel.remove(row.index)
        }
    }
}
