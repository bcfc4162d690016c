import QtQuick
import Clavora

// A white card with large rounded corners, a thin border and a soft shadow; its content is laid
// out inside the padding.
Item {
    id: card

    default property alias content: inner.data
    property int padding: Theme.cardPadding

    implicitHeight: inner.childrenRect.height + 2 * padding

    SoftShadow {
        anchors.fill: parent
        radius: Theme.radiusCard
        spread: 26
        offsetY: 8
        strength: 0.06
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusCard
        color: Theme.card
        border.color: Theme.border
        border.width: 1
    }
    Item {
        id: inner
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        height: card.height - 2 * card.padding
    }
}
