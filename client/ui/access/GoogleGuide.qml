import QtQuick
import QtQuick.Layouts
import Clavora

// How to bring passwords over from Google: export them as CSV, then import the file here.
ColumnLayout {
    id: guide

    required property AccessViewModel vm

    spacing: 12

    function focusLink() {
        linkButton.forceActiveFocus(Qt.TabFocusReason);
    }

    Text {
        Layout.fillWidth: true
        textFormat: Text.StyledText
        text: "Exportez vos mots de passe Google au format <b>CSV</b> puis importez le fichier "
              + "ici après avoir créé votre coffre."
        color: Theme.neutralMedium
        font.family: Theme.fontFamily
        font.pixelSize: 13
        lineHeight: 1.25
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
    AccessButton {
        id: linkButton
        objectName: "googleManagerButton"
        Layout.fillWidth: true
        implicitHeight: 44
        variant: "primary"
        allCaps: false
        glyph: "externalLink"
        text: "Accéder à Google Manager"
        onClicked: guide.vm.openGoogleManager()
    }
}
