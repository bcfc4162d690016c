import QtQuick
import Clavora

// The bubble that points at an empty required field when its form is submitted.
Item {
    id: prompt

    readonly property string text: "Veuillez renseigner ce champ."

    z: 10
    width: bubble.width
    height: bubble.height + 7
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    SoftShadow {
        x: bubble.x
        y: bubble.y
        width: bubble.width
        height: bubble.height
        radius: 8
        spread: 6
        offsetY: 3
        strength: 0.18
    }
    // The pointer, a square turned by 45 degrees half hidden under the bubble.
    Rectangle {
        x: 16
        y: 2
        width: 11
        height: 11
        rotation: 45
        color: Theme.card
        border.color: Theme.borderStrong
    }
    Rectangle {
        id: bubble
        y: 7
        width: row.implicitWidth + 24
        height: row.implicitHeight + 16
        radius: 8
        color: Theme.card
        border.color: Theme.borderStrong

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            Rectangle {
                width: 18
                height: 18
                radius: 4
                color: Theme.caution
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    anchors.centerIn: parent
                    text: "!"
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Black
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: prompt.text
                color: Theme.neutralDark
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
        }
    }
    // Covers the pointer's lower half so that it joins the bubble without a seam.
    Rectangle {
        x: 14
        y: 8
        width: 15
        height: 7
        color: Theme.card
    }
}
