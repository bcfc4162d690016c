import QtQuick
import QtQuick.Controls.Basic
import Clavora

// One tab of the side navigation: icon, label and an optional count badge. The selected tab is
// drawn in indigo on a pale indigo ground.
AbstractButton {
    id: tab

    property string iconName
    property bool selected: false
    property bool showBadge: false
    property int badge: 0

    implicitHeight: 46
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    checkable: false
    Accessible.role: Accessible.PageTab
    // The count is read out with the tab, as it is drawn beside it.
    Accessible.name: showBadge ? text + " (" + badge + ")" : text
    Accessible.selected: selected
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: Theme.radiusControl
        color: tab.selected ? Theme.primaryPale : (tab.hovered ? Theme.fieldBackground : "transparent")
        border.width: tab.visualFocus ? 2 : (tab.selected ? 1 : 0)
        border.color: tab.visualFocus ? Theme.primary : Theme.primaryTint
    }

    contentItem: Item {
        WorkspaceIcon {
            id: glyph
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            name: tab.iconName
            color: tab.selected ? Theme.primary : Theme.neutral
        }
        Text {
            anchors.left: glyph.right
            anchors.leftMargin: 10
            anchors.right: badgeBox.visible ? badgeBox.left : parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            text: tab.text
            textFormat: Text.PlainText
            color: tab.selected ? Theme.primary : Theme.neutralStrong
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontBody
            font.weight: tab.selected ? Font.Bold : Font.DemiBold
            elide: Text.ElideRight
        }
        Rectangle {
            id: badgeBox
            objectName: "badge"
            visible: tab.showBadge
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(24, badgeText.implicitWidth + 14)
            height: 22
            radius: 11
            color: tab.selected ? Theme.primary : Theme.paleButton
            Text {
                id: badgeText
                objectName: "badgeText"
                anchors.centerIn: parent
                text: tab.badge
                textFormat: Text.PlainText
                color: tab.selected ? "white" : Theme.neutral
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
                font.weight: Font.Bold
            }
        }
    }
}
