import QtQuick
import QtQuick.Layouts
import Clavora

// The recovery card: the two stored security questions, answered to get the master password
// back.
CardFrame {
    id: card

    required property AccessViewModel vm

    function focusFirstField() {
        answer1Field.forceActiveFocus(Qt.OtherFocusReason);
    }

    Connections {
        target: card.vm
        function onMissingFieldChanged() {
            if (card.vm.missingField === AccessViewModel.RecoveryAnswer1)
                answer1Field.forceActiveFocus(Qt.OtherFocusReason);
            else if (card.vm.missingField === AccessViewModel.RecoveryAnswer2)
                answer2Field.forceActiveFocus(Qt.OtherFocusReason);
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 0

        IconTile {
            Layout.alignment: Qt.AlignHCenter
            glyph: "shieldCheck"
            tileColor: Theme.primaryPale
            glyphColor: Theme.primary
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 18
            text: "Récupération"
            color: Theme.neutralDark
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontHeading
            font.weight: Font.Bold
            font.capitalization: Font.AllUppercase
            font.letterSpacing: 0.5
            horizontalAlignment: Text.AlignHCenter
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 6
            text: "Répondez à vos questions secrètes pour récupérer votre mot de passe maître."
            color: Theme.neutral
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontBody
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        MessageBox {
            objectName: "messageBox"
            Layout.fillWidth: true
            Layout.topMargin: 20
            text: card.vm.message
        }

        FieldLabel {
            objectName: "recoveryQuestion1Label"
            Layout.fillWidth: true
            Layout.topMargin: 24
            text: card.vm.recoveryQuestions[0] ?? ""
        }
        AccessTextField {
            id: answer1Field
            objectName: "recoveryAnswer1Field"
            Layout.fillWidth: true
            Layout.topMargin: 8
            label: card.vm.recoveryQuestions[0] ?? ""
            placeholderText: "Votre réponse"
            text: card.vm.recoveryAnswer1
            prompting: card.vm.missingField === AccessViewModel.RecoveryAnswer1
            onTextEdited: card.vm.recoveryAnswer1 = text
            onAccepted: card.vm.submitRecovery()
        }
        FieldLabel {
            objectName: "recoveryQuestion2Label"
            Layout.fillWidth: true
            Layout.topMargin: 20
            text: card.vm.recoveryQuestions[1] ?? ""
        }
        AccessTextField {
            id: answer2Field
            objectName: "recoveryAnswer2Field"
            Layout.fillWidth: true
            Layout.topMargin: 8
            label: card.vm.recoveryQuestions[1] ?? ""
            placeholderText: "Votre réponse"
            text: card.vm.recoveryAnswer2
            prompting: card.vm.missingField === AccessViewModel.RecoveryAnswer2
            onTextEdited: card.vm.recoveryAnswer2 = text
            onAccepted: card.vm.submitRecovery()
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 24
            spacing: 12
            AccessButton {
                objectName: "cancelRecoveryButton"
                Layout.preferredWidth: 120
                variant: "pale"
                text: "Annuler"
                onClicked: card.vm.cancelRecovery()
            }
            AccessButton {
                objectName: "recoverButton"
                Layout.fillWidth: true
                variant: "dark"
                text: "Récupérer"
                onClicked: card.vm.submitRecovery()
            }
        }
    }
}
