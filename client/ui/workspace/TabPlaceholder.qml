import QtQuick
import Clavora

// What the files and security tabs show until their panels exist.
Item {
    id: placeholder

    property string title

    Column {
        anchors.centerIn: parent
        width: parent.width - 2 * WorkspaceStyle.panelPadding
        spacing: 8
        Text {
            width: parent.width
            text: placeholder.title
            color: Theme.neutralDark
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge
            font.weight: Font.Black
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            width: parent.width
            text: "Bientôt disponible."
            color: Theme.neutral
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontBody
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
