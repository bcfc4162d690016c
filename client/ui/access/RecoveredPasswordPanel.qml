import QtQuick
import QtQuick.Layouts
import Clavora

// The master password found by recovery, in clear, so that the person can note it and unlock.
// Nothing here copies it anywhere.
CardFrame {
    id: card

    required property AccessViewModel vm

    function focusFirstField() {
        backButton.forceActiveFocus(Qt.OtherFocusReason);
    }

    ColumnLayout {
        width: parent.width
        spacing: 0

        IconTile {
            Layout.alignment: Qt.AlignHCenter
            size: 80
            glyphSize: 38
            glyph: "key"
            tileColor: Theme.successPale
            glyphColor: Theme.success
            shadowColor: Theme.success
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 20
            text: "Mot de passe récupéré"
            color: Theme.neutralDark
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontHeading
            font.weight: Font.Bold
            font.capitalization: Font.AllUppercase
            font.letterSpacing: 0.5
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 6
            text: "Mémorisez-le et conservez-le en lieu sûr."
            color: Theme.neutral
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontBody
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 24
            implicitHeight: passwordText.implicitHeight + 40
            radius: Theme.radiusBox
            color: Theme.fieldBackground
            border.color: Theme.border

            // A TextInput, not a TextEdit: it shares the screen's text instead of copying it into
            // a document, so the text is wiped with the screen's.
            TextInput {
                id: passwordText
                objectName: "recoveredPasswordText"
                // Copy and cut keys go through the secret clipboard.
                Component.onCompleted: SecretClipboard.guard(this)
                anchors.centerIn: parent
                width: parent.width - 40
                text: card.vm.recoveredPassword
                readOnly: true
                selectByMouse: false
                activeFocusOnPress: true
                wrapMode: TextInput.WrapAnywhere
                horizontalAlignment: TextInput.AlignHCenter
                color: Theme.primaryDark
                selectionColor: Theme.primaryBorder
                selectedTextColor: Theme.primaryDark
                font.family: Theme.monoFamily
                font.pixelSize: Theme.fontHeading
                font.weight: Font.Bold
                Accessible.role: Accessible.StaticText
                Accessible.name: "Mot de passe récupéré"
                Accessible.description: text

                // One click selects the whole value.
                TapHandler {
                    onTapped: {
                        passwordText.forceActiveFocus(Qt.MouseFocusReason);
                        passwordText.selectAll();
                    }
                }
            }
        }

        AccessButton {
            id: backButton
            objectName: "backToLoginButton"
            Layout.fillWidth: true
            Layout.topMargin: 24
            variant: "dark"
            text: "Retour à la connexion"
            onClicked: card.vm.leaveRecoveredPassword()
        }
    }
}
