import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Clavora

// The private files tab: the head with its button, then either the empty state or one row per
// stored file, in stored order, scrolling.
Item {
    id: view

    required property FilesPanelViewModel panel
    readonly property alias list: rows

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.panelPadding
        spacing: 16

        RowLayout {
            id: head
            Layout.fillWidth: true
            spacing: 16
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    id: title
                    Layout.fillWidth: true
                    text: "Fichiers privés"
                    color: Theme.neutralDark
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontLarge
                    font.weight: Font.Black
                    elide: Text.ElideRight
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "filesLimitLine"
                    Layout.fillWidth: true
                    text: "Chaque fichier importé est limité à 1 méga et sauvegardé dans le coffre chiffré."
                    color: Theme.neutral
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall + 1
                    wrapMode: Text.Wrap
                }
            }
            WorkspaceButton {
                id: addButton
                objectName: "addFileButton"
                Layout.alignment: Qt.AlignTop
                variant: "primary"
                iconName: "upload"
                text: "Ajouter fichier"
                onClicked: view.panel.chooseFile()
            }
        }

        ListView {
            id: rows
            objectName: "fileRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 10
            model: view.panel.rows
            boundsBehavior: Flickable.StopAtBounds
            Accessible.role: Accessible.List
            Accessible.name: "Fichiers privés"
            ScrollBar.vertical: ScrollBar {}

            delegate: FileRow {
                width: rows.width
                panel: view.panel
            }
        }
    }

    Column {
        objectName: "filesEmpty"
        visible: rows.count === 0
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 40
        width: parent.width - 2 * Theme.panelPadding
        spacing: 14
        WorkspaceIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 64
            name: "fileArchive"
            color: Theme.borderStrong
            strokeWidth: 1.4
        }
        Text {
            objectName: "filesEmptyLabel"
            width: parent.width
            text: "Aucun fichier sauvegardé."
            color: Theme.neutralLight
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontBody
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
