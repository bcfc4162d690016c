import QtQuick
import Clavora

// A rounded square holding one glyph, optionally with a tinted shadow.
Item {
    id: tile

    property string glyph
    property color tileColor: Theme.primary
    property color glyphColor: "white"
    property color shadowColor: "transparent"
    property int size: 64
    property int glyphSize: 30

    implicitWidth: size
    implicitHeight: size

    SoftShadow {
        anchors.fill: parent
        visible: tile.shadowColor.a > 0
        color: tile.shadowColor
        radius: Theme.radiusBox
        spread: 14
        offsetY: 6
        strength: 0.25
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusBox
        color: tile.tileColor
    }
    Glyph {
        anchors.centerIn: parent
        width: tile.glyphSize
        height: tile.glyphSize
        name: tile.glyph
        color: tile.glyphColor
        strokeWidth: 2
    }
}
