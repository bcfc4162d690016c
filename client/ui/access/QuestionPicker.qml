pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Clavora

// A drop-down list of security questions; the chosen value is the question's full text.
ComboBox {
    id: picker

    property string label
    property string chosen

    signal picked(string question)

    implicitHeight: Theme.controlHeight
    currentIndex: model ? model.indexOf(chosen) : -1
    font.family: Theme.fontFamily
    font.pixelSize: 14
    leftPadding: 16
    rightPadding: 40
    Accessible.name: label
    onActivated: index => picker.picked(picker.model[index])

    background: Rectangle {
        radius: Theme.radiusControl
        color: picker.activeFocus || picker.popup.visible ? Theme.card : Theme.fieldBackground
        border.width: picker.activeFocus ? 2 : 1
        border.color: picker.activeFocus ? Theme.primary : Theme.border
    }
    contentItem: Text {
        leftPadding: 0
        rightPadding: 0
        text: picker.displayText
        textFormat: Text.PlainText
        font: picker.font
        color: Theme.neutralDark
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: Glyph {
        x: picker.width - width - 14
        y: (picker.height - height) / 2
        width: 16
        height: 16
        name: "chevronDown"
        color: Theme.neutral
    }
    delegate: ItemDelegate {
        id: option
        required property int index
        required property string modelData
        width: ListView.view ? ListView.view.width : picker.width
        highlighted: picker.highlightedIndex === index
        Accessible.name: modelData
        contentItem: Text {
            text: option.modelData
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: picker.currentIndex === option.index ? Font.DemiBold : Font.Normal
            color: picker.currentIndex === option.index ? Theme.primaryDark : Theme.neutralDark
            wrapMode: Text.Wrap
        }
        background: Rectangle {
            color: option.highlighted ? Theme.primaryPale : "transparent"
            radius: 8
        }
    }
    popup: Popup {
        y: picker.height + 4
        width: picker.width
        implicitHeight: Math.min(contentItem.implicitHeight + 12, 360)
        padding: 6
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: picker.popup.visible ? picker.delegateModel : null
            currentIndex: picker.highlightedIndex
        }
        background: Rectangle {
            radius: Theme.radiusControl
            color: Theme.card
            border.color: Theme.border
        }
    }
}
