import QtQuick
import QtQuick.Controls.Basic
import Clavora

// The eye inside the master password field: flips between masked and plain display. It is a
// plain button, so it never submits the form.
AbstractButton {
    id: toggle

    property bool shown: false

    implicitWidth: 36
    implicitHeight: 36
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: shown ? "Masquer le mot de passe" : "Afficher le mot de passe"
    Keys.onReturnPressed: toggle.clicked()
    Keys.onEnterPressed: toggle.clicked()

    background: Rectangle {
        radius: 8
        color: toggle.hovered ? Theme.paleButton : "transparent"
        border.width: toggle.visualFocus ? 2 : 0
        border.color: Theme.primary
    }
    contentItem: Item {
        Glyph {
            anchors.centerIn: parent
            width: 20
            height: 20
            name: toggle.shown ? "eyeOff" : "eye"
            color: toggle.hovered ? Theme.neutralMedium : Theme.neutralLight
        }
    }
}
