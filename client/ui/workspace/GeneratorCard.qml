import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Clavora

// The dark generator card: heading and regenerate button, the password in green monospace,
// the length slider, "Symboles" and "Chiffres", and the copy button.
Item {
    id: card

    required property GeneratorViewModel generator
    property int padding: Theme.panelPadding

    implicitHeight: column.implicitHeight + 2 * padding

    SoftShadow {
        anchors.fill: parent
        radius: Theme.radiusCard
        spread: 12
        offsetY: 6
        strength: 0.14
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusCard
        color: Theme.generatorCard
        border.color: Theme.generatorBorder
    }

    ColumnLayout {
        id: column
        x: card.padding
        y: card.padding
        width: parent.width - 2 * card.padding
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: "Générateur"
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 17
                font.weight: Font.Black
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AbstractButton {
                id: regenerate
                objectName: "regenerateButton"
                implicitWidth: 34
                implicitHeight: 34
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: "Générer un nouveau mot de passe"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: "Nouveau mot de passe"
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: card.generator.regenerate()
                background: Rectangle {
                    radius: 10
                    color: regenerate.hovered ? Theme.generatorBorder : Theme.generatorBox
                    border.width: regenerate.visualFocus ? 2 : 1
                    border.color: regenerate.visualFocus ? Theme.primaryBorder : Theme.generatorBorder
                }
                contentItem: Text {
                    text: "↻"
                    color: Theme.generatorLabel
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    font.weight: Font.Bold
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }

        // The password: selecting any part of it selects it whole.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: passwordText.implicitHeight + 28
            radius: Theme.radiusBox
            color: Theme.generatorBox
            border.color: Theme.generatorBorder
            // A TextInput, not a TextEdit: it shares the generator's text instead of copying it into
            // a document, so the text is wiped with the generator's.
            TextInput {
                id: passwordText
                objectName: "generatedPassword"
                // Copy and cut keys go through the secret clipboard.
                Component.onCompleted: SecretClipboard.guard(this)
                anchors.fill: parent
                anchors.margins: 14
                text: card.generator.password
                readOnly: true
                selectByMouse: false
                wrapMode: TextInput.WrapAnywhere
                horizontalAlignment: TextInput.AlignHCenter
                verticalAlignment: TextInput.AlignVCenter
                color: Theme.generatorPassword
                selectionColor: Theme.primary
                selectedTextColor: "white"
                font.family: Theme.monoFamily
                font.pixelSize: 17
                font.weight: Font.Bold
                // A read-only text field to screen readers, so that they give its value: the
                // password itself, under its name.
                Accessible.role: Accessible.EditableText
                Accessible.readOnly: true
                Accessible.name: "Mot de passe généré"
                TapHandler {
                    onTapped: {
                        passwordText.forceActiveFocus();
                        passwordText.selectAll();
                    }
                }
            }
        }

        Text {
            objectName: "lengthLabel"
            text: "Longueur : " + card.generator.length
            color: Theme.generatorLabel
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Bold
        }

        Slider {
            id: slider
            objectName: "lengthSlider"
            Layout.fillWidth: true
            from: card.generator.minimumLength
            to: card.generator.maximumLength
            stepSize: 1
            snapMode: Slider.SnapAlways
            value: card.generator.length
            focusPolicy: Qt.StrongFocus
            Accessible.name: "Longueur"
            // Every step of the movement makes a new password.
            onMoved: card.generator.length = Math.round(value)

            background: Rectangle {
                x: slider.leftPadding
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: slider.availableWidth
                height: 6
                radius: 3
                color: Theme.generatorTrack
                Rectangle {
                    width: slider.visualPosition * parent.width
                    height: parent.height
                    radius: 3
                    color: Theme.primary
                }
            }
            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: 18
                height: 18
                radius: 9
                color: "white"
                border.width: slider.visualFocus ? 3 : 2
                border.color: slider.visualFocus ? Theme.primaryBorder : Theme.primary
            }
        }

        // Side by side; one under the other only when the column is too narrow for both.
        Flow {
            Layout.fillWidth: true
            spacing: 12
            WorkspaceCheckBox {
                objectName: "symbolsCheck"
                onDark: true
                text: "Symboles"
                checked: card.generator.symbols
                onToggled: card.generator.symbols = checked
            }
            WorkspaceCheckBox {
                objectName: "digitsCheck"
                onDark: true
                text: "Chiffres"
                checked: card.generator.digits
                onToggled: card.generator.digits = checked
            }
        }

        WorkspaceButton {
            objectName: "generatorCopyButton"
            Layout.fillWidth: true
            variant: "onDark"
            iconName: card.generator.copied ? "check" : "copy"
            text: card.generator.copied ? "Copié" : "Copier"
            Accessible.name: card.generator.copied ? "Copié" : "Copier le mot de passe généré"
            onClicked: card.generator.copy()
        }
    }
}
