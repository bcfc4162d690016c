import QtQuick
import Clavora

// A white card of the workspace: large rounded corners, a thin border and a faint shadow. Its
// content fills it; padding is the content's own business, as each region scrolls on its own.
Item {
    id: panel

    default property alias content: inner.data
    property color color: Theme.card
    property color borderColor: Theme.border

    SoftShadow {
        anchors.fill: parent
        radius: Theme.radiusCard
        spread: 10
        offsetY: 4
        strength: 0.05
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusCard
        color: panel.color
        border.color: panel.borderColor
        border.width: 1
    }
    Item {
        id: inner
        anchors.fill: parent
    }
}
