import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Clavora

// The vault tab's list: the head with the select-all toggle and the bulk delete, a search box
// of its own in narrow windows, then the import guide (when shown) and the rows, scrolling.
Item {
    id: view

    required property WorkspaceViewModel vm
    property bool narrow: false
    property bool showCopyLabels: true
    // The import guide drawn above the rows while it is shown; none yet.
    property Component importGuide: null
    readonly property alias searchField: narrowSearch
    readonly property alias list: rows

    // After the editor closes: the keyboard goes to the row just edited, else to the first row,
    // else to the head's first button, so that it never lands on nothing.
    function takeFocusBack() {
        const edited = rows.lastEditedId !== "" ? view.vm.entries.rowOf(rows.lastEditedId) : -1;
        rows.lastEditedId = "";
        if (rows.focusRow(edited >= 0 ? edited : 0))
            return;
        selectAllButton.forceActiveFocus(Qt.OtherFocusReason);
    }

    // Once its ticked entries are gone the delete button is disabled: if it had the keyboard
    // (or the keyboard fell back to a scope around the list when it was disabled), the keyboard
    // goes on to the rows rather than staying on a control that does nothing.
    function leaveDisabledDeleteButton() {
        const focused = view.Window.activeFocusItem;
        let lost = !focused || deleteSelectedButton.activeFocus || !focused.enabled;
        for (let item = view; !lost && item; item = item.parent)
            lost = item === focused;
        if (lost)
            takeFocusBack();
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.panelPadding
        spacing: 14

        // The title with the two buttons on its right; the buttons go under it when the panel
        // is too narrow for one line.
        GridLayout {
            id: head
            readonly property bool oneLine: title.implicitWidth + buttons.implicitWidth + 16 <= width
            Layout.fillWidth: true
            columns: oneLine ? 2 : 1
            rowSpacing: 10
            columnSpacing: 16
            Text {
                id: title
                Layout.fillWidth: true
                text: "Coffre-fort"
                color: Theme.neutralDark
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
                font.weight: Font.Black
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            RowLayout {
                id: buttons
                spacing: 8
            WorkspaceButton {
                id: selectAllButton
                objectName: "selectAllButton"
                compact: true
                variant: "pale"
                text: view.vm.entries.allFilteredSelected ? "Tout désélectionner" : "Tout cocher"
                onClicked: view.vm.entries.toggleSelectAllFiltered()
            }
            WorkspaceButton {
                id: deleteSelectedButton
                objectName: "deleteSelectedButton"
                compact: true
                variant: "danger"
                iconName: "trash"
                enabled: view.vm.entries.selectedCount > 0
                text: "Supprimer cochés (" + view.vm.entries.selectedCount + ")"
                onClicked: view.vm.deleteSelected()
                onEnabledChanged: {
                    if (!enabled)
                        Qt.callLater(view.leaveDisabledDeleteButton);
                }
            }
            }
        }

        SearchField {
            id: narrowSearch
            objectName: "listSearch"
            Layout.fillWidth: true
            visible: view.narrow
            entries: view.vm.entries
            placeholderText: "Recherche instantanée..."
        }

        ListView {
            id: rows
            objectName: "entryRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: view.vm.entries
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: true
            cacheBuffer: 400
            Accessible.role: Accessible.List
            Accessible.name: "Entrées"
            // The entry last opened in the editor from a row.
            property string lastEditedId
            ScrollBar.vertical: ScrollBar {}

            // Gives the keyboard to row `index`, brought into sight first so that its delegate
            // exists; false when there is no such row.
            function focusRow(index) {
                if (index < 0 || index >= count)
                    return false;
                positionViewAtIndex(index, ListView.Contain);
                const target = itemAtIndex(index);
                if (!target)
                    return false;
                target.focusFirst(Qt.TabFocusReason);
                return true;
            }

            header: Loader {
                width: rows.width
                active: view.vm.showImportGuide && view.importGuide !== null
                sourceComponent: view.importGuide
                height: item ? item.implicitHeight + 12 : 0
            }

            // The empty text, under the import guide when that is shown.
            footer: Item {
                width: rows.width
                height: view.vm.entries.count === 0
                        ? Math.max(200, rows.height - (rows.headerItem ? rows.headerItem.height : 0))
                        : 0
                visible: view.vm.entries.count === 0
                Column {
                    objectName: "emptyText"
                    anchors.centerIn: parent
                    spacing: 14
                    WorkspaceIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 56
                        height: 56
                        name: "key"
                        color: Theme.borderStrong
                        strokeWidth: 1.6
                    }
                    Text {
                        objectName: "emptyLabel"
                        anchors.horizontalCenter: parent.horizontalCenter
                        // White space counts as a search.
                        text: view.vm.entries.search.length > 0 ? "Aucun résultat trouvé."
                                                                : "Votre coffre est vide."
                        color: Theme.neutralLight
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontBody
                        font.weight: Font.DemiBold
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }

            delegate: EntryRow {
                width: rows.width
                vm: view.vm
                showCopyLabel: view.showCopyLabels
            }
        }
    }
}
