import QtQuick
import QtQuick.Controls.Basic
import Clavora

// The workspace's buttons. `variant`: "primary" (indigo, white text), "pale" (neutral fill),
// "ghost" (no fill until hovered), "danger" (red text on a pale red fill), "outline" (white with
// a border), "onDark" (for the dark generator card). `icon` names a WorkspaceIcon; `googleMark`
// shows the Google G instead. Enter and Return press the button, as Space does.
Button {
    id: button

    property string variant: "pale"
    property string iconName
    property bool googleMark: false
    property color iconColor: textColor
    property bool compact: false
    property int contentAlignment: Qt.AlignHCenter

    readonly property color fillColor: {
        if (!enabled)
            return variant === "primary" ? Theme.primary : (variant === "ghost" ? "transparent" : Theme.paleButton);
        const active = hovered || down;
        switch (variant) {
        case "primary": return active ? Theme.primaryHover : Theme.primary;
        case "pale": return active ? Theme.border : Theme.paleButton;
        case "ghost": return active ? Theme.paleButton : "transparent";
        case "danger": return active ? Theme.errorBorder : Theme.errorPale;
        case "outline": return active ? Theme.fieldBackground : Theme.card;
        case "onDark": return active ? Theme.primaryHover : Theme.primary;
        default: return "transparent";
        }
    }
    readonly property color textColor: {
        switch (variant) {
        case "primary":
        case "onDark": return "white";
        case "danger": return Theme.error;
        case "ghost": return hovered || down ? Theme.neutralDark : Theme.neutralMedium;
        default: return Theme.neutralMedium;
        }
    }

    implicitHeight: compact ? 36 : 44
    implicitWidth: Math.max(implicitHeight, implicitContentWidth + leftPadding + rightPadding)
    leftPadding: text === "" ? 0 : (compact ? 12 : 16)
    rightPadding: leftPadding
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    opacity: enabled ? 1 : 0.45
    font.family: Theme.fontFamily
    font.pixelSize: compact ? Theme.fontSmall : 13
    font.weight: Font.Bold
    Accessible.name: text

    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    background: Rectangle {
        radius: Theme.radiusControl
        color: button.fillColor
        border.width: button.variant === "outline" || button.variant === "pale" ? 1 : 0
        border.color: Theme.border

        // Keyboard focus ring.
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
        readonly property real markWidth: button.iconName !== "" || button.googleMark
                                          ? (button.compact ? 15 : 17) + row.spacing : 0
        implicitWidth: markWidth + label.implicitWidth
        implicitHeight: Math.max(label.implicitHeight, 18)
        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            x: button.contentAlignment === Qt.AlignLeft ? 0 : Math.max(0, (parent.width - width) / 2)
            spacing: 8
            WorkspaceIcon {
                visible: button.iconName !== ""
                anchors.verticalCenter: parent.verticalCenter
                width: button.compact ? 15 : 17
                height: width
                name: button.iconName
                color: button.iconColor
            }
            GoogleMark {
                visible: button.googleMark
                anchors.verticalCenter: parent.verticalCenter
                width: button.compact ? 15 : 17
                height: width
            }
            Text {
                id: label
                visible: button.text !== ""
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, Math.min(implicitWidth, button.availableWidth - parent.parent.markWidth))
                text: button.text
                textFormat: Text.PlainText
                font: button.font
                color: button.textColor
                elide: Text.ElideRight
            }
        }
    }
}
