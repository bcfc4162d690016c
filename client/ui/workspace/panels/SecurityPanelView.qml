import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Clavora

// The security tab, scrolling: the heading, the last message, the code block with the shown
// master password, then the two change cards (side by side in wide windows). It holds its own
// SecurityPanelViewModel, so every value starts empty each time the tab is shown and is dropped, the
// shown master password included, when the tab is left or the vault locks.
Item {
    id: view

    required property AppServices services
    property bool sideBySide: true
    readonly property SecurityPanelViewModel panel: values
    readonly property string initialCode: services.initialSecurityCode
    // Cards side by side in a narrow centre panel: their fields take a slightly smaller text, so
    // that the placeholders fit.
    readonly property bool tightCards: sideBySide && width < 480

    SecurityPanelViewModel {
        id: values
        vault: view.services.vault
        // A success hides the passwords again, so that the next one typed is not shown.
        onMasterPasswordReplaced: {
            oldPasswordField.shown = false;
            newPasswordField.shown = false;
        }
    }

    // The panel's fields: white, since they sit in pale boxes.
    component PanelField: WorkspaceTextField {
        id: field
        Layout.fillWidth: true
        leftPadding: view.tightCards ? 10 : 12
        font.pixelSize: view.tightCards ? Theme.fontSmall : Theme.fontBody
        background: Rectangle {
            radius: Theme.radiusControl
            color: Theme.card
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? Theme.primary : Theme.border
        }
    }
    // A code field: masked, monospace, digits only; every change, typed or pasted, keeps the
    // ASCII digits and the first four of them.
    component CodeField: PanelField {
        monospace: true
        echoMode: TextInput.Password
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
    }
    component PanelSecretField: SecretField {
        id: secret
        Layout.fillWidth: true
        leftPadding: view.tightCards ? 10 : 12
        font.pixelSize: view.tightCards ? Theme.fontSmall : Theme.fontBody
        background: Rectangle {
            radius: Theme.radiusControl
            color: Theme.card
            border.width: secret.activeFocus ? 2 : 1
            border.color: secret.activeFocus ? Theme.primary : Theme.border
        }
    }
    component CardHeading: Text {
        Layout.fillWidth: true
        color: Theme.neutralDark
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontBody + 1
        font.weight: Font.Bold
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Flickable {
        id: flick
        objectName: "securityFlick"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * Theme.panelPadding
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: flick.contentHeight > flick.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        ColumnLayout {
            id: content
            x: Theme.panelPadding
            y: Theme.panelPadding
            width: flick.width - 2 * Theme.panelPadding
            spacing: 16

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    Layout.fillWidth: true
                    text: "Sécurité du coffre"
                    color: Theme.neutralDark
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontLarge
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "securityIntro"
                    Layout.fillWidth: true
                    text: "Cette zone est protégée par un code à 4 chiffres. Code initial après création : "
                          + view.initialCode + "."
                    color: Theme.neutral
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall + 1
                    wrapMode: Text.Wrap
                }
            }

            // The last message; success and failure look the same.
            Rectangle {
                objectName: "securityMessage"
                Layout.fillWidth: true
                visible: values.message !== ""
                implicitHeight: messageText.implicitHeight + 24
                radius: Theme.radiusControl
                color: Theme.primaryPale
                border.width: 1
                border.color: Theme.primaryTint
                Text {
                    id: messageText
                    objectName: "securityMessageText"
                    x: 14
                    width: parent.width - 28
                    anchors.verticalCenter: parent.verticalCenter
                    text: values.message
                    color: Theme.primaryDark
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall + 1
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            // The code block.
            PaleBox {
                objectName: "codeBlock"
                Layout.fillWidth: true
                FieldLabel {
                    Layout.fillWidth: true
                    text: "Code de protection à 4 chiffres"
                }
                CodeField {
                    id: codeField
                    objectName: "codeField"
                    label: "Code de protection à 4 chiffres"
                    placeholderText: view.initialCode
                    text: values.code
                    onTextEdited: values.code = text
                    onAccepted: values.viewMasterPassword()
                }
                SecurityButton {
                    objectName: "viewMasterPasswordButton"
                    Layout.fillWidth: true
                    variant: "dark"
                    glyph: "eye"
                    text: "Consulter le mot de passe maître"
                    onClicked: values.viewMasterPassword()
                }
                Rectangle {
                    objectName: "shownMasterPasswordBox"
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    visible: values.shownMasterPassword !== ""
                    implicitHeight: shownColumn.implicitHeight + 28
                    radius: Theme.radiusControl
                    color: Theme.card
                    border.width: 1
                    border.color: Theme.border
                    ColumnLayout {
                        id: shownColumn
                        x: 14
                        y: 14
                        width: parent.width - 28
                        spacing: 6
                        FieldLabel {
                            Layout.fillWidth: true
                            text: "Mot de passe maître actuel"
                        }
                        // A TextInput, not a TextEdit: it shares the panel's text instead of
                        // copying it into a document, so the text is wiped with the panel's.
                        TextInput {
                            id: shownPassword
                            objectName: "shownMasterPassword"
                            // Copy and cut keys go through the secret clipboard.
                            Component.onCompleted: SecretClipboard.guard(this)
                            Layout.fillWidth: true
                            text: values.shownMasterPassword
                            readOnly: true
                            selectByMouse: false
                            persistentSelection: true
                            wrapMode: TextInput.WrapAnywhere
                            color: Theme.primaryDark
                            selectionColor: Theme.primaryBorder
                            selectedTextColor: Theme.primaryDark
                            font.family: Theme.monoFamily
                            font.pixelSize: Theme.fontBody + 1
                            font.weight: Font.Bold
                            Accessible.name: "Mot de passe maître actuel"
                            // One click selects it whole, ready to copy.
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.IBeamCursor
                                onClicked: {
                                    shownPassword.forceActiveFocus(Qt.MouseFocusReason);
                                    shownPassword.selectAll();
                                }
                            }
                        }
                    }
                }
            }

            GridLayout {
                id: cards
                objectName: "securityCards"
                Layout.fillWidth: true
                columns: view.sideBySide ? 2 : 1
                columnSpacing: view.tightCards ? 10 : 12
                rowSpacing: 14

                PaleBox {
                    id: masterCard
                    objectName: "masterPasswordCard"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    padding: view.tightCards ? 12 : 14

                    CardHeading {
                        text: "Modifier le mot de passe maître"
                    }
                    PanelSecretField {
                        id: oldPasswordField
                        objectName: "oldPasswordField"
                        label: "Ancien mot de passe"
                        placeholderText: "Ancien mot de passe"
                        text: values.oldPassword
                        onTextEdited: values.oldPassword = text
                        onAccepted: values.changeMasterPassword()
                    }
                    PanelSecretField {
                        id: newPasswordField
                        objectName: "newPasswordField"
                        label: "Nouveau mot de passe"
                        placeholderText: "Nouveau mot de passe"
                        text: values.newPassword
                        onTextEdited: values.newPassword = text
                        onAccepted: values.changeMasterPassword()
                    }
                    // With a recovery record, its answers seal it again for the new password.
                    Repeater {
                        model: values.recoveryQuestions
                        delegate: ColumnLayout {
                            id: question
                            required property string modelData
                            required property int index
                            Layout.fillWidth: true
                            Layout.topMargin: index === 0 ? 4 : 0
                            spacing: 6
                            Text {
                                objectName: "recoveryQuestionLabel" + (question.index + 1)
                                Layout.fillWidth: true
                                text: question.modelData
                                color: Theme.neutralMedium
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.fontSmall + 1
                                font.weight: Font.DemiBold
                                wrapMode: Text.Wrap
                                textFormat: Text.PlainText
                            }
                            PanelField {
                                objectName: "recoveryAnswerField" + (question.index + 1)
                                label: question.modelData
                                placeholderText: "Votre réponse"
                                text: question.index === 0 ? values.answer1 : values.answer2
                                onTextEdited: {
                                    if (question.index === 0)
                                        values.answer1 = text;
                                    else
                                        values.answer2 = text;
                                }
                                onAccepted: values.changeMasterPassword()
                            }
                        }
                    }
                    Item {
                        Layout.fillHeight: true
                    }
                    SecurityButton {
                        objectName: "changeMasterPasswordButton"
                        Layout.fillWidth: true
                        glyph: "save"
                        text: "Enregistrer"
                        onClicked: values.changeMasterPassword()
                    }
                }

                PaleBox {
                    id: codeCard
                    objectName: "codeCard"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    padding: view.tightCards ? 12 : 14

                    CardHeading {
                        text: "Modifier le code à 4 chiffres"
                    }
                    CodeField {
                        id: newCodeField
                        objectName: "newCodeField"
                        label: "Nouveau code"
                        placeholderText: "Nouveau code"
                        text: values.newCode
                        onTextEdited: values.newCode = text
                        onAccepted: values.changeCode()
                    }
                    Item {
                        Layout.fillHeight: true
                    }
                    SecurityButton {
                        objectName: "changeCodeButton"
                        Layout.fillWidth: true
                        glyph: "save"
                        text: "Modifier le code"
                        onClicked: values.changeCode()
                    }
                }
            }
        }
    }
}
