import QtQuick
import Clavora

// A thin rule with "Ou" at its middle.
Item {
    implicitHeight: word.implicitHeight

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 1
        color: Theme.border
    }
    Rectangle {
        anchors.centerIn: parent
        width: word.implicitWidth + 24
        height: word.implicitHeight
        color: Theme.card
    }
    Text {
        id: word
        anchors.centerIn: parent
        text: "Ou"
        color: Theme.neutralLight
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontTiny
        font.weight: Font.Bold
        font.capitalization: Font.AllUppercase
        font.letterSpacing: 1.2
    }
}
