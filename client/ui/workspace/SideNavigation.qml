import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Clavora

// The side navigation card, scrolling on its own: the three tabs, the backup actions and the
// amber tip with the configured initial security code.
Panel {
    id: nav

    required property WorkspaceViewModel vm
    required property string initialSecurityCode
    property int padding: Theme.panelPadding - 6

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.margins: 1
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 2 * nav.padding)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: flick.contentHeight > flick.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        ColumnLayout {
            id: column
            x: nav.padding
            y: nav.padding
            width: flick.width - 2 * x
            height: flick.contentHeight - 2 * y
            spacing: 4

            NavTabButton {
                objectName: "vaultTab"
                Layout.fillWidth: true
                text: "Coffre-fort"
                iconName: "key"
                showBadge: true
                badge: nav.vm.entryCount
                selected: nav.vm.tab === WorkspaceViewModel.Vault
                onClicked: nav.vm.tab = WorkspaceViewModel.Vault
            }
            NavTabButton {
                objectName: "filesTab"
                Layout.fillWidth: true
                text: "Fichiers privés"
                iconName: "fileArchive"
                showBadge: true
                badge: nav.vm.fileCount
                selected: nav.vm.tab === WorkspaceViewModel.Files
                onClicked: nav.vm.tab = WorkspaceViewModel.Files
            }
            NavTabButton {
                objectName: "securityTab"
                Layout.fillWidth: true
                text: "Sécurité"
                iconName: "gear"
                selected: nav.vm.tab === WorkspaceViewModel.Security
                onClicked: nav.vm.tab = WorkspaceViewModel.Security
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 14
                Layout.bottomMargin: 10
                Layout.leftMargin: 6
                Layout.rightMargin: 6
                implicitHeight: 1
                color: Theme.border
            }
            Text {
                Layout.leftMargin: 14
                Layout.bottomMargin: 4
                text: "Sauvegarde"
                color: Theme.neutralLight
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLabel
                font.weight: Font.Bold
                font.capitalization: Font.AllUppercase
                font.letterSpacing: 1
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            WorkspaceButton {
                objectName: "exportButton"
                Layout.fillWidth: true
                variant: "ghost"
                leftPadding: 12
                rightPadding: 8
                font.pixelSize: 13
                contentAlignment: Qt.AlignLeft
                iconName: "download"
                text: "Exporter JSON"
                onClicked: nav.vm.exportBackup()
            }
            WorkspaceButton {
                objectName: "importButton"
                Layout.fillWidth: true
                variant: "ghost"
                leftPadding: 12
                rightPadding: 8
                font.pixelSize: 13
                contentAlignment: Qt.AlignLeft
                iconName: "upload"
                text: "Importer JSON"
                onClicked: nav.vm.chooseBackupFile()
            }
            WorkspaceButton {
                objectName: "importCsvButton"
                Layout.fillWidth: true
                variant: "ghost"
                leftPadding: 12
                rightPadding: 8
                font.pixelSize: 13
                contentAlignment: Qt.AlignLeft
                googleMark: true
                text: "Importer Google CSV"
                onClicked: nav.vm.openImportGuide()
            }

            // Pushes the tip to the bottom when there is room.
            Item {
                Layout.fillHeight: true
                Layout.minimumHeight: 16
            }

            Rectangle {
                objectName: "tipBox"
                Layout.fillWidth: true
                implicitHeight: tipColumn.implicitHeight + 28
                radius: Theme.radiusBox
                color: Theme.cautionPale
                border.color: Theme.tipBorder
                Accessible.role: Accessible.Note
                Accessible.name: tipTitle.text + ". " + tipText.text

                ColumnLayout {
                    id: tipColumn
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 6
                    RowLayout {
                        spacing: 7
                        WorkspaceIcon {
                            Layout.preferredWidth: 16
                            Layout.preferredHeight: 16
                            name: "shieldCheck"
                            color: Theme.tipIcon
                        }
                        Text {
                            id: tipTitle
                            text: "Conseil"
                            color: Theme.tipHeading
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontSmall
                            font.weight: Font.Bold
                        }
                    }
                    Text {
                        id: tipText
                        objectName: "tipText"
                        Layout.fillWidth: true
                        text: "Le code de sécurité protège l'écran du mot de passe maître. Le code par défaut est "
                              + nav.initialSecurityCode + " après création du coffre."
                        color: Theme.tipText
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSmall
                        lineHeight: 1.3
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
