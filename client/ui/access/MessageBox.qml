import QtQuick
import Clavora

// The access screen's message box, in the error look. Absent while there is no message.
Rectangle {
    id: box

    property string text

    visible: text !== ""
    implicitHeight: visible ? label.implicitHeight + 24 : 0
    radius: Theme.radiusControl
    color: Theme.errorPale
    border.color: Theme.errorBorder
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    Text {
        id: label
        anchors.fill: parent
        anchors.margins: 12
        text: box.text
        textFormat: Text.PlainText
        color: Theme.errorDark
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.weight: Font.Medium
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }
}
