import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Clavora

// The import guide at the top of the entry list: how to export the passwords from Google, the
// link to its settings page, and the button that opens the CSV chooser. Its close button hides
// it. The box keeps its own height; the item may be taller (the gap under it).
Item {
    id: guide

    required property WorkspaceViewModel vm
    required property CsvImportViewModel importer

    implicitHeight: box.implicitHeight

    Rectangle {
        id: box
        objectName: "importGuideBox"
        width: parent.width
        implicitHeight: column.implicitHeight + 2 * 20
        height: implicitHeight
        radius: Theme.radiusBox
        color: Theme.primaryPale
        border.width: 1
        border.color: Theme.primaryBorder

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: box.width - 40
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                Layout.rightMargin: 28
                spacing: 10
                GoogleMark {
                    Layout.preferredWidth: 22
                    Layout.preferredHeight: 22
                }
                Text {
                    Layout.fillWidth: true
                    text: "Importer depuis Google"
                    color: Theme.neutralDark
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontBody + 2
                    font.weight: Font.Black
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            Text {
                Layout.fillWidth: true
                text: "Exportez vos mots de passe Google en CSV, puis sélectionnez ce fichier ici. "
                      + "Les virgules entre guillemets sont maintenant correctement prises en charge."
                color: Theme.neutralMedium
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall + 1
                lineHeight: 1.2
                wrapMode: Text.Wrap
            }
            Button {
                id: link
                objectName: "googleLinkButton"
                Layout.alignment: Qt.AlignLeft
                leftPadding: 0
                rightPadding: 4
                topPadding: 4
                bottomPadding: 4
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                text: "Google Password Manager"
                Accessible.name: text
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: guide.importer.openGuideLink()
                background: Rectangle {
                    radius: 6
                    color: "transparent"
                    border.width: link.visualFocus ? 2 : 0
                    border.color: Theme.primary
                }
                contentItem: Row {
                    spacing: 6
                    PanelGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 15
                        height: 15
                        name: "externalLink"
                        color: linkLabel.color
                    }
                    Text {
                        id: linkLabel
                        anchors.verticalCenter: parent.verticalCenter
                        text: link.text
                        color: link.hovered ? Theme.primaryDark : Theme.primary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSmall + 1
                        font.weight: Font.Bold
                        font.underline: link.hovered
                    }
                }
            }
            WorkspaceButton {
                objectName: "chooseCsvButton"
                Layout.fillWidth: true
                variant: "primary"
                text: "Sélectionner le CSV Google"
                onClicked: guide.importer.chooseFile()
            }
        }

        WorkspaceButton {
            objectName: "closeImportGuideButton"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 8
            compact: true
            variant: "ghost"
            text: "✕"
            Accessible.name: "Fermer le guide d'import"
            onClicked: guide.vm.showImportGuide = false
        }
    }
}
