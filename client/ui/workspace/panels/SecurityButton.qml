import QtQuick
import QtQuick.Controls.Basic
import Clavora

// The security panel's full-width buttons: small bold white capitals after a glyph, on the
// primary colour ("primary") or on dark neutral ("dark"). The label wraps rather than being cut
// when the card is narrow.
Button {
    id: button

    property string variant: "primary"
    property string glyph

    readonly property color fillColor: variant === "dark"
        ? (hovered || down ? Theme.neutralDarkest : Theme.neutralDark)
        : (hovered || down ? Theme.primaryHover : Theme.primary)

    implicitHeight: Math.max(44, label.implicitHeight + 20)
    leftPadding: 12
    rightPadding: 12
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    opacity: enabled ? 1 : 0.6
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontSmall
    font.weight: Font.Bold
    font.capitalization: Font.AllUppercase
    font.letterSpacing: 0.4
    Accessible.name: text

    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    background: Rectangle {
        radius: Theme.radiusControl
        color: button.fillColor
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: parent.radius + 3
            color: "transparent"
            border.width: 2
            border.color: Theme.primary
            opacity: 0.55
            visible: button.visualFocus
        }
    }

    contentItem: Item {
        implicitWidth: mark.width + row.spacing + label.implicitWidth
        implicitHeight: label.implicitHeight
        Row {
            id: row
            spacing: 8
            anchors.centerIn: parent
            width: Math.min(mark.width + spacing + label.implicitWidth, parent.width)
            PanelGlyph {
                id: mark
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                name: button.glyph
                color: "white"
            }
            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                width: row.width - mark.width - row.spacing
                text: button.text
                textFormat: Text.PlainText
                font: button.font
                color: "white"
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
