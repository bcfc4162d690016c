import QtQuick
import QtQuick.Layouts
import Clavora

// Creation step 1: where a person coming from Google learns how to bring their passwords.
Rectangle {
    id: box

    required property AccessViewModel vm

    implicitHeight: column.implicitHeight + 2 * 16
    radius: Theme.radiusBox
    color: Theme.fieldBackground
    border.color: Theme.border

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                implicitWidth: 40
                implicitHeight: 40
                radius: 10
                color: Theme.card
                border.color: Theme.border
                GoogleMark {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    Layout.fillWidth: true
                    text: "Migration Google"
                    color: Theme.neutralDark
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
                Text {
                    Layout.fillWidth: true
                    text: "Récupérer mes mots de passe Google"
                    color: Theme.neutral
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }
        }
        AccessButton {
            objectName: "howToImportButton"
            Layout.fillWidth: true
            implicitHeight: 42
            visible: !box.vm.guideOpen
            variant: "outline"
            allCaps: false
            text: "Comment importer ?"
            onClicked: {
                const hadFocus = activeFocus;
                box.vm.openGuide();
                // The button goes away; keep the keyboard where the person was.
                if (hadFocus)
                    guide.item.focusLink();
            }
        }
        // Made when opened: the first frame does not show it.
        Loader {
            id: guide
            Layout.fillWidth: true
            visible: box.vm.guideOpen
            active: box.vm.guideOpen
            sourceComponent: GoogleGuide {
                vm: box.vm
            }
        }
    }
}
