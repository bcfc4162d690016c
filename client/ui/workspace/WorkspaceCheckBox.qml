import QtQuick
import QtQuick.Controls.Basic
import Clavora

// A square tick box; `onDark` draws it for the dark generator card. `label` is its accessible
// name when it shows no text.
CheckBox {
    id: box

    property bool onDark: false
    property string label: text

    padding: 0
    spacing: 7
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontSmall + 1
    font.weight: Font.DemiBold
    Accessible.name: label

    // Return and Enter act as Space does: the next state comes from nextCheckState, then
    // toggled() and clicked() follow, so the model hears every way of ticking. toggle() alone
    // would flip only the drawn tick.
    function activate() {
        const was = box.checkState;
        box.checkState = typeof box.nextCheckState === "function" ? box.nextCheckState()
                                                                  : (box.checked ? Qt.Unchecked
                                                                                 : Qt.Checked);
        if (box.checkState !== was)
            box.toggled();
        box.clicked();
    }

    Keys.onReturnPressed: box.activate()
    Keys.onEnterPressed: box.activate()

    indicator: Rectangle {
        implicitWidth: 20
        implicitHeight: 20
        x: box.leftPadding
        y: (box.height - height) / 2
        radius: 6
        color: box.checked ? Theme.primary : (box.onDark ? Theme.generatorBox : Theme.card)
        border.width: box.checked ? 0 : 1.5
        border.color: box.onDark ? Theme.generatorTrack
                                 : (box.hovered ? Theme.primaryBorder : Theme.borderStrong)

        WorkspaceIcon {
            anchors.centerIn: parent
            width: 14
            height: 14
            visible: box.checked
            name: "check"
            color: "white"
            strokeWidth: 3
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: parent.radius + 3
            color: "transparent"
            border.width: 2
            border.color: Theme.primary
            opacity: 0.55
            visible: box.visualFocus
        }
    }

    contentItem: Text {
        leftPadding: box.indicator.width + (box.text === "" ? 0 : box.spacing)
        text: box.text
        font: box.font
        color: box.onDark ? Theme.generatorLabel : Theme.neutralMedium
        verticalAlignment: Text.AlignVCenter
    }
}
