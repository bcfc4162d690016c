import QtQuick
import QtQuick.Layouts
import Clavora

// The audit figures over all entries, whatever the search: the share of distinct passwords
// (green above 80, amber otherwise) and the entry count.
Panel {
    id: card

    required property WorkspaceViewModel vm
    property int padding: Theme.panelPadding

    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        x: card.padding
        y: card.padding
        width: parent.width - 2 * card.padding
        spacing: 10

        Text {
            text: "Audit"
            color: Theme.neutralDark
            font.family: Theme.fontFamily
            font.pixelSize: 17
            font.weight: Font.Black
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: "Uniques"
                color: Theme.neutral
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "uniqueValue"
                text: card.vm.uniquePercentage + "%"
                color: card.vm.uniquePercentage > 80 ? Theme.auditGood : Theme.auditCaution
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Black
                Accessible.role: Accessible.StaticText
                Accessible.name: "Uniques " + text
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.border
        }
        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: "Total"
                color: Theme.neutral
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "totalValue"
                text: card.vm.entryCount
                color: Theme.neutralDark
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Black
                Accessible.role: Accessible.StaticText
                Accessible.name: "Total " + text
            }
        }
    }
}
