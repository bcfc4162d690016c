import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Clavora

// The header card across the top: the mark and title (with the live dot and subtitle from
// 640 px), the search box (from 768 px), then the save status, "+ Nouveau" and the lock button.
Panel {
    id: header

    required property WorkspaceViewModel vm
    property bool showSubtitle: true
    property bool showSearch: true
    property bool showSaveStatus: true
    readonly property alias searchField: search

    implicitHeight: 76

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        spacing: 16

        // The application mark: a white shield on an indigo square.
        Rectangle {
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            radius: 14
            color: Theme.primary
            Accessible.ignored: true
            WorkspaceIcon {
                anchors.centerIn: parent
                width: 24
                height: 24
                name: "shield"
                color: "white"
                filled: true
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            spacing: 3
            Text {
                text: "CLAVORA"
                color: Theme.neutralDark
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
                font.weight: Font.Black
                font.capitalization: Font.AllUppercase
                font.letterSpacing: 0.5
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Row {
                objectName: "subtitle"
                visible: header.showSubtitle
                spacing: 7
                Item {
                    width: 8
                    height: 8
                    anchors.verticalCenter: parent.verticalCenter
                    // The live dot: a ring that grows and fades around a steady dot.
                    Rectangle {
                        id: ring
                        anchors.centerIn: parent
                        width: 8
                        height: 8
                        radius: width / 2
                        color: Theme.liveDot
                        SequentialAnimation on scale {
                            loops: Animation.Infinite
                            running: header.visible && header.showSubtitle
                            NumberAnimation { from: 1; to: 2.2; duration: 1100; easing.type: Easing.OutCubic }
                            PauseAnimation { duration: 400 }
                        }
                        SequentialAnimation on opacity {
                            loops: Animation.Infinite
                            running: header.visible && header.showSubtitle
                            NumberAnimation { from: 0.55; to: 0; duration: 1100; easing.type: Easing.OutCubic }
                            PauseAnimation { duration: 400 }
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: Theme.liveDot
                    }
                }
                Text {
                    text: "Données locales chiffrées · V10 installable corrigée"
                    color: Theme.neutral
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontLabel
                    font.weight: Font.Medium
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            SearchField {
                id: search
                objectName: "headerSearch"
                visible: header.showSearch
                anchors.verticalCenter: parent.verticalCenter
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, 520)
                entries: header.vm.entries
                placeholderText: "Recherche instantanée : site, nom d'utilisateur ou email..."
            }
        }

        Text {
            objectName: "saveStatus"
            // Takes no room while empty.
            visible: header.showSaveStatus && text !== ""
            text: header.vm.saveStatus.text
            textFormat: Text.PlainText
            color: header.vm.saveStatus.failed ? Theme.error : Theme.success
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
            font.weight: Font.Bold
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        WorkspaceButton {
            objectName: "newEntryButton"
            variant: "primary"
            text: "+ Nouveau"
            onClicked: header.vm.startNewEntry()
        }

        // The lock button: round, with a log-out icon.
        AbstractButton {
            id: lockButton
            objectName: "lockButton"
            implicitWidth: 44
            implicitHeight: 44
            focusPolicy: Qt.StrongFocus
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: "Verrouiller"
            ToolTip.visible: hovered || visualFocus
            ToolTip.delay: 400
            ToolTip.text: "Verrouiller"
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: header.vm.lock()

            background: Rectangle {
                radius: width / 2
                color: lockButton.hovered ? Theme.errorPale : Theme.paleButton
                border.width: lockButton.visualFocus ? 2 : 1
                border.color: lockButton.visualFocus ? Theme.primary : Theme.border
            }
            contentItem: Item {
                WorkspaceIcon {
                    anchors.centerIn: parent
                    width: 19
                    height: 19
                    name: "logOut"
                    color: lockButton.hovered ? Theme.error : Theme.neutralMedium
                }
            }
        }
    }
}
