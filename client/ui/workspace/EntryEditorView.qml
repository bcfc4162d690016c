import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Clavora

// The editor view: a head that stays at the top (title and close button), then the form in a
// centred column that scrolls, ending with its footer (Supprimer; Annuler, Enregistrer).
Item {
    id: view

    required property WorkspaceViewModel vm
    readonly property EntryEditorViewModel editor: vm.editor

    function focusFirstField() {
        siteField.forceActiveFocus(Qt.OtherFocusReason);
        flick.contentY = 0;
    }

    Component.onCompleted: focusFirstField()

    // The control that takes the keyboard is scrolled into sight, footer buttons included.
    function revealFocused() {
        const focused = view.Window.activeFocusItem;
        let inForm = false;
        for (let up = focused; up && !inForm; up = up.parent)
            inForm = up === form;
        if (!inForm)
            return;
        const top = focused.mapToItem(flick.contentItem, 0, 0).y;
        const bottom = top + focused.height;
        const maxY = Math.max(0, flick.contentHeight - flick.height);
        if (top < flick.contentY)
            flick.contentY = Math.max(0, top - 12);
        else if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.min(maxY, bottom - flick.height + 12);
    }
    Connections {
        target: view.Window.window
        function onActiveFocusItemChanged() { view.revealFocused(); }
    }

    Connections {
        target: view.editor
        function onFilled() { view.focusFirstField(); }
        function onMissingFieldChanged() {
            // The platform's own check puts the keyboard in the field it points at.
            if (view.editor.missingField === EntryEditorViewModel.Site)
                siteField.forceActiveFocus(Qt.OtherFocusReason);
            else if (view.editor.missingField === EntryEditorViewModel.Password)
                passwordField.forceActiveFocus(Qt.OtherFocusReason);
        }
    }

    // The head.
    Item {
        id: head
        width: parent.width
        height: 68
        Text {
            objectName: "editorTitle"
            anchors.left: parent.left
            anchors.leftMargin: Theme.panelPadding + 4
            anchors.right: closeButton.left
            anchors.verticalCenter: parent.verticalCenter
            text: view.editor.title
            color: Theme.neutralDark
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge
            font.weight: Font.Black
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        WorkspaceButton {
            id: closeButton
            objectName: "editorCloseButton"
            anchors.right: parent.right
            anchors.rightMargin: Theme.panelPadding
            anchors.verticalCenter: parent.verticalCenter
            compact: true
            variant: "ghost"
            iconName: "close"
            Accessible.name: "Fermer"
            onClicked: view.vm.cancelEditor()
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.border
        }
    }

    Flickable {
        id: flick
        anchors.top: head.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        contentWidth: width
        contentHeight: form.implicitHeight + 2 * 28
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: flick.contentHeight > flick.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        ColumnLayout {
            id: form
            width: Math.min(flick.width - 2 * Theme.panelPadding - 8, 560)
            x: (flick.width - width) / 2
            y: 28
            spacing: 0

            FieldLabel {
                Layout.fillWidth: true
                text: "Site ou application *"
            }
            WorkspaceTextField {
                id: siteField
                objectName: "siteField"
                Layout.fillWidth: true
                Layout.topMargin: 8
                z: 2
                label: "Site ou application"
                placeholderText: "ex: Google, Facebook..."
                text: view.editor.site
                prompting: view.editor.missingField === EntryEditorViewModel.Site
                onTextEdited: view.editor.site = text
                onAccepted: view.vm.submitEditor()
                KeyNavigation.tab: usernameField
            }

            FieldLabel {
                Layout.fillWidth: true
                Layout.topMargin: 20
                text: "Nom d'utilisateur / Email"
            }
            WorkspaceTextField {
                id: usernameField
                objectName: "usernameField"
                Layout.fillWidth: true
                Layout.topMargin: 8
                label: "Nom d'utilisateur / Email"
                text: view.editor.username
                onTextEdited: view.editor.username = text
                onAccepted: view.vm.submitEditor()
            }

            FieldLabel {
                Layout.fillWidth: true
                Layout.topMargin: 20
                text: "Mot de passe *"
            }
            WorkspaceTextField {
                id: passwordField
                objectName: "passwordField"
                // Copy and cut keys go through the secret clipboard.
                Component.onCompleted: SecretClipboard.guard(this)
                Layout.fillWidth: true
                Layout.topMargin: 8
                z: 2
                label: "Mot de passe"
                monospace: true
                echoMode: view.editor.passwordShown ? TextInput.Normal : TextInput.Password
                rightPadding: 48
                text: view.editor.password
                prompting: view.editor.missingField === EntryEditorViewModel.Password
                onTextEdited: view.editor.password = text
                onAccepted: view.vm.submitEditor()

                ShowPasswordToggle {
                    objectName: "showPasswordToggle"
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    shown: view.editor.passwordShown
                    onClicked: view.editor.togglePasswordShown()
                }
            }

            FieldLabel {
                Layout.fillWidth: true
                Layout.topMargin: 20
                text: "Notes"
            }
            ScrollView {
                id: notesScroll
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.preferredHeight: Math.max(100, Math.min(220, notesField.implicitHeight))
                TextArea {
                    id: notesField
                    objectName: "notesField"
                    text: view.editor.notes
                    textFormat: TextEdit.PlainText
                    placeholderText: "Informations supplémentaires..."
                    wrapMode: TextEdit.Wrap
                    leftPadding: 14
                    rightPadding: 14
                    topPadding: 12
                    bottomPadding: 12
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontBody
                    color: Theme.neutralDark
                    placeholderTextColor: Theme.neutralLight
                    selectionColor: Theme.primaryBorder
                    selectedTextColor: Theme.neutralDark
                    selectByMouse: true
                    Accessible.name: "Notes"
                    // Tab and Shift+Tab move on, as in every other field; Ctrl+Tab types a tab.
                    Keys.onTabPressed: function (event) {
                        if (event.modifiers & Qt.ControlModifier) {
                            notesField.remove(notesField.selectionStart, notesField.selectionEnd);
                            notesField.insert(notesField.cursorPosition, "\t");
                        } else {
                            notesField.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason);
                        }
                    }
                    Keys.onBacktabPressed: {
                        notesField.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason);
                    }
                    onTextChanged: if (text !== view.editor.notes) view.editor.notes = text
                    background: Rectangle {
                        radius: Theme.radiusControl
                        color: notesField.activeFocus ? Theme.card : Theme.fieldBackground
                        border.width: notesField.activeFocus ? 2 : 1
                        border.color: notesField.activeFocus ? Theme.primary : Theme.border
                    }
                }
            }

            // The footer, under a thin rule.
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 26
                implicitHeight: 1
                color: Theme.border
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 18
                spacing: 10
                WorkspaceButton {
                    objectName: "deleteEntryButton"
                    visible: view.editor.editingExisting
                    variant: "danger"
                    iconName: "trash"
                    text: "Supprimer"
                    onClicked: view.vm.deleteEditedEntry()
                }
                Item {
                    Layout.fillWidth: true
                }
                WorkspaceButton {
                    objectName: "cancelButton"
                    variant: "pale"
                    text: "Annuler"
                    onClicked: view.vm.cancelEditor()
                }
                WorkspaceButton {
                    objectName: "saveButton"
                    variant: "primary"
                    text: "Enregistrer"
                    onClicked: view.vm.submitEditor()
                }
            }
        }
    }
}
