import QtQuick
import QtQuick.Layouts
import Clavora

// The main card: creation step 1, creation step 2 or the unlock form, with the restore button
// and the information box. The parts that only one form shows are made when that form is shown,
// so the first frame makes only what it draws.
CardFrame {
    id: card

    required property AccessViewModel vm

    readonly property bool creationStep1: vm.view === AccessViewModel.CreationStep1
    readonly property bool creationStep2: vm.view === AccessViewModel.CreationStep2
    readonly property bool unlockForm: vm.view === AccessViewModel.Unlock
    readonly property bool passwordForm: creationStep1 || unlockForm

    // Called whenever the current form is drawn anew.
    function focusFirstField() {
        if (passwordForm)
            passwordField.forceActiveFocus(Qt.OtherFocusReason);
        else if (creationStep2 && questionForm.item)
            questionForm.item.answer1Field.forceActiveFocus(Qt.OtherFocusReason);
    }

    function submitPasswordForm() {
        if (card.unlockForm)
            card.vm.submitUnlock();
        else
            card.vm.submitCreationStep1();
    }

    Connections {
        target: card.vm
        function onMissingFieldChanged() {
            // The platform's own check puts the keyboard in the field it points at.
            const form = questionForm.item;
            if (!form)
                return;
            if (card.vm.missingField === AccessViewModel.Answer1)
                form.answer1Field.forceActiveFocus(Qt.OtherFocusReason);
            else if (card.vm.missingField === AccessViewModel.Answer2)
                form.answer2Field.forceActiveFocus(Qt.OtherFocusReason);
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 0

        IconTile {
            Layout.alignment: Qt.AlignHCenter
            glyph: "lock"
            tileColor: Theme.primary
            shadowColor: Theme.primary
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 14
            text: "CLAVORA"
            color: Theme.neutralDark
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Black
            font.capitalization: Font.AllUppercase
            font.letterSpacing: 0.5
            horizontalAlignment: Text.AlignHCenter
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "subtitle"
            Layout.fillWidth: true
            Layout.topMargin: 6
            text: card.creationStep2 ? "Configurez vos questions de sécurité."
                : card.unlockForm ? "Entrez votre mot de passe maître pour accéder à vos identifiants."
                : "Choisissez un mot de passe maître robuste."
            color: Theme.neutral
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontBody
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Loader {
            Layout.fillWidth: true
            Layout.topMargin: 20
            visible: card.creationStep1
            active: card.creationStep1
            sourceComponent: GoogleMigrationBox {
                objectName: "googleMigrationBox"
                vm: card.vm
            }
        }

        MessageBox {
            objectName: "messageBox"
            Layout.fillWidth: true
            Layout.topMargin: 20
            text: card.vm.message
        }

        // The password form: creation step 1 and the unlock form.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 20
            visible: card.passwordForm
            spacing: 0

            FieldLabel {
                Layout.fillWidth: true
                text: "Mot de passe maître"
            }
            AccessTextField {
                id: passwordField
                objectName: "passwordField"
                // Copy and cut keys go through the secret clipboard.
                Component.onCompleted: SecretClipboard.guard(this)
                Layout.fillWidth: true
                Layout.topMargin: 8
                label: "Mot de passe maître"
                monospace: true
                placeholderText: "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"
                echoMode: card.vm.passwordShown ? TextInput.Normal : TextInput.Password
                rightPadding: 48
                text: card.vm.password
                onTextEdited: card.vm.password = text
                onAccepted: card.submitPasswordForm()

                ShowPasswordToggle {
                    objectName: "showPasswordToggle"
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    shown: card.vm.passwordShown
                    onClicked: card.vm.togglePasswordShown()
                }
            }

            FieldLabel {
                Layout.fillWidth: true
                Layout.topMargin: 16
                visible: card.creationStep1
                text: "Confirmer le mot de passe"
            }
            AccessTextField {
                id: confirmationField
                objectName: "confirmationField"
                Layout.fillWidth: true
                Layout.topMargin: 8
                visible: card.creationStep1
                label: "Confirmer le mot de passe"
                monospace: true
                placeholderText: "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"
                echoMode: TextInput.Password
                text: card.vm.confirmation
                onTextEdited: card.vm.confirmation = text
                onAccepted: card.submitPasswordForm()
            }

            AccessButton {
                objectName: "submitPasswordButton"
                Layout.fillWidth: true
                Layout.topMargin: 20
                variant: "dark"
                text: card.unlockForm ? "Déverrouiller" : "Continuer"
                onClicked: card.submitPasswordForm()
            }

            // The unlock form's other ways in.
            Loader {
                Layout.fillWidth: true
                visible: card.unlockForm
                active: card.unlockForm
                sourceComponent: unlockWays
            }
        }

        // The question form: creation step 2.
        Loader {
            id: questionForm
            Layout.fillWidth: true
            Layout.topMargin: 20
            visible: card.creationStep2
            active: card.creationStep2
            sourceComponent: questionFields
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 20
            implicitHeight: 1
            color: Theme.border
        }
        AccessButton {
            objectName: "restoreButton"
            Layout.fillWidth: true
            Layout.topMargin: 20
            implicitHeight: 46
            variant: "pale"
            glyph: "upload"
            text: "Restaurer depuis une sauvegarde"
            onClicked: card.vm.chooseBackupFile()
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 12
            implicitHeight: infoColumn.implicitHeight + 28
            radius: Theme.radiusBox
            color: Theme.primaryPale
            Column {
                id: infoColumn
                anchors.centerIn: parent
                width: parent.width - 32
                spacing: 4
                Text {
                    width: parent.width
                    text: "100% Hors Ligne & Local"
                    color: Theme.primaryDark
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontLabel
                    font.weight: Font.Bold
                    font.capitalization: Font.AllUppercase
                    font.letterSpacing: 0.8
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                Text {
                    width: parent.width
                    text: "Vos données ne quittent jamais cet appareil. Elles sont chiffrées "
                          + "localement et stockées uniquement dans le navigateur."
                    color: Theme.primaryDark
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall
                    lineHeight: 1.2
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    Component {
        id: unlockWays
        ColumnLayout {
            spacing: 0
            OrDivider {
                Layout.fillWidth: true
                Layout.topMargin: 18
            }
            AccessButton {
                objectName: "continueWithGoogleButton"
                Layout.fillWidth: true
                Layout.topMargin: 18
                variant: "white"
                googleMark: true
                text: "Continuer avec Google"
                onClicked: {
                    card.vm.openUnlockGuide();
                    unlockGuide.focusLink();
                }
            }
            // There is no Google sign-in: the vault is local. The button shows how to
            // bring Google's passwords in instead.
            GoogleGuide {
                id: unlockGuide
                objectName: "unlockGoogleGuide"
                Layout.fillWidth: true
                Layout.topMargin: 14
                visible: card.vm.unlockGuideOpen
                vm: card.vm
            }
            AccessButton {
                objectName: "forgotPasswordButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 14
                visible: card.vm.recoveryAvailable
                variant: "text"
                text: "Mot de passe oublié ?"
                onClicked: card.vm.startRecovery()
            }
        }
    }

    Component {
        id: questionFields
        ColumnLayout {
            readonly property alias answer1Field: answer1Field
            readonly property alias answer2Field: answer2Field
            spacing: 0

            FieldLabel {
                Layout.fillWidth: true
                text: "Question 1"
            }
            QuestionPicker {
                objectName: "question1Picker"
                Layout.fillWidth: true
                Layout.topMargin: 8
                label: "Question 1"
                model: card.vm.questionChoices
                chosen: card.vm.question1
                onPicked: question => card.vm.question1 = question
            }
            AccessTextField {
                id: answer1Field
                objectName: "answer1Field"
                Layout.fillWidth: true
                Layout.topMargin: 8
                label: "Réponse à la question 1"
                placeholderText: "Votre réponse"
                text: card.vm.answer1
                prompting: card.vm.missingField === AccessViewModel.Answer1
                onTextEdited: card.vm.answer1 = text
                onAccepted: card.vm.submitCreationStep2()
            }

            FieldLabel {
                Layout.fillWidth: true
                Layout.topMargin: 20
                text: "Question 2"
            }
            QuestionPicker {
                objectName: "question2Picker"
                Layout.fillWidth: true
                Layout.topMargin: 8
                label: "Question 2"
                model: card.vm.questionChoices
                chosen: card.vm.question2
                onPicked: question => card.vm.question2 = question
            }
            AccessTextField {
                id: answer2Field
                objectName: "answer2Field"
                Layout.fillWidth: true
                Layout.topMargin: 8
                label: "Réponse à la question 2"
                placeholderText: "Votre réponse"
                text: card.vm.answer2
                prompting: card.vm.missingField === AccessViewModel.Answer2
                onTextEdited: card.vm.answer2 = text
                onAccepted: card.vm.submitCreationStep2()
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 24
                spacing: 12
                AccessButton {
                    objectName: "backButton"
                    Layout.preferredWidth: 112
                    variant: "pale"
                    text: "Retour"
                    onClicked: card.vm.backToCreationStep1()
                }
                AccessButton {
                    objectName: "finishButton"
                    Layout.fillWidth: true
                    variant: "dark"
                    text: "Finaliser"
                    onClicked: card.vm.submitCreationStep2()
                }
            }
        }
    }
}
