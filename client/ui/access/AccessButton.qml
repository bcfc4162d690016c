import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Clavora

// The access screen's buttons. `variant`: "dark" (main actions), "pale" (secondary), "white"
// (bordered, on white), "primary" (the link button), "outline" (bordered, primary text), "text"
// (a bare text button in the primary colour). The text is given as written and shown
// upper-cased when `allCaps` is set. Enter and Return press the button, as Space does.
Button {
    id: button

    property string variant: "dark"
    property bool allCaps: true
    property string glyph
    property bool googleMark: false

    readonly property color fillColor: {
        switch (variant) {
        case "dark": return hovered || down ? Theme.neutralDarkest : Theme.neutralDark;
        case "pale": return hovered || down ? Theme.border : Theme.paleButton;
        case "white": return hovered || down ? Theme.fieldBackground : Theme.card;
        case "outline": return hovered || down ? Theme.primaryPale : Theme.card;
        case "primary": return hovered || down ? Theme.primaryHover : Theme.primary;
        default: return "transparent";
        }
    }
    readonly property color textColor: {
        switch (variant) {
        case "dark":
        case "primary": return "white";
        case "pale": return Theme.neutralMedium;
        case "white": return Theme.neutralStrong;
        case "outline": return Theme.primary;
        default: return hovered || down ? Theme.primaryDark : Theme.primary;
        }
    }

    implicitHeight: variant === "text" ? 32 : Theme.buttonHeight
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    font.family: Theme.fontFamily
    font.pixelSize: variant === "dark" ? Theme.fontBody : (variant === "text" ? Theme.fontLabel : 13)
    font.weight: Font.Bold
    font.capitalization: allCaps ? Font.AllUppercase : Font.MixedCase
    font.letterSpacing: allCaps ? 0.8 : 0
    Accessible.name: text

    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    background: Rectangle {
        radius: Theme.radiusControl
        color: button.fillColor
        border.width: button.variant === "pale" || button.variant === "white"
                      || button.variant === "outline" ? 1 : 0
        border.color: button.variant === "outline" ? Theme.primaryBorder : Theme.border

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

    contentItem: RowLayout {
        spacing: 10
        Item {
            Layout.fillWidth: true
        }
        // Made only for the buttons that show them: each is a canvas of its own.
        Loader {
            active: button.glyph !== ""
            visible: active
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
            sourceComponent: Glyph {
                name: button.glyph
                color: button.textColor
            }
        }
        Loader {
            active: button.googleMark
            visible: active
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
            sourceComponent: GoogleMark {}
        }
        // Not elided: every label fits the card, whose width does not depend on the window's.
        Text {
            text: button.text
            textFormat: Text.PlainText
            font: button.font
            color: button.textColor
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
