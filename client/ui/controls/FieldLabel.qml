import QtQuick
import Clavora

// A field label: small, bold, neutral grey, in capitals.
Text {
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontLabel
    font.weight: Font.Bold
    font.capitalization: Font.AllUppercase
    font.letterSpacing: 0.5
    color: Theme.neutral
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
    Accessible.ignored: true
}
