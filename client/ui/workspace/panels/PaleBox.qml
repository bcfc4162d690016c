import QtQuick
import QtQuick.Layouts
import Clavora

// A pale neutral box with rounded corners and a thin border, holding a column of controls.
Rectangle {
    id: box

    default property alias content: column.data
    property int padding: 18
    property alias spacing: column.spacing

    implicitHeight: column.implicitHeight + 2 * padding
    radius: Theme.radiusBox
    color: Theme.fieldBackground
    border.width: 1
    border.color: Theme.border

    ColumnLayout {
        id: column
        x: box.padding
        y: box.padding
        width: box.width - 2 * box.padding
        // Boxes stretched beside a taller one pass the room on to a spacer of their own.
        height: box.height - 2 * box.padding
        spacing: 10
    }
}
