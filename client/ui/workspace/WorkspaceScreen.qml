import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Clavora

// Everything shown while the vault is open: the header, then the side navigation, the centre
// panel and the right column on a 12-column grid from 768 px (navigation 3, centre 6, right 3);
// below that, no navigation, the centre panel over the right column. The page never scrolls;
// each region scrolls on its own. The message dialog lies over it all.
FocusScope {
    id: screen

    // Handed in by the window (or a test): the vault and what the panels need of the program.
    required property AppServices services
    readonly property VaultController vault: services.vault
    readonly property WorkspaceViewModel viewModel: model
    readonly property bool wide: width >= Theme.breakpointMedium
    readonly property bool medium: width >= Theme.breakpointSmall
    readonly property int margin: wide ? Theme.marginWide : Theme.marginNarrow
    readonly property int gap: wide ? Theme.gridGap : Theme.marginNarrow
    readonly property alias header: header
    readonly property alias dialogView: dialogView
    readonly property alias centreLoader: centreLoader
    readonly property alias entryList: entryList

    // Width of `span` columns of the 12-column grid.
    function columns(span) {
        const column = (mainArea.width - 11 * gap) / 12;
        return span * column + (span - 1) * gap;
    }

    // Ctrl+F: the search box that is on screen.
    function focusSearch() {
        if (header.showSearch)
            header.searchField.forceActiveFocus(Qt.ShortcutFocusReason);
        else if (entryList.visible)
            entryList.searchField.forceActiveFocus(Qt.ShortcutFocusReason);
    }

    WorkspaceViewModel {
        id: model
        vault: screen.vault
        services: screen.services
    }
    // The files and the CSV import outlive their tab, so that a file still being read or an
    // import awaiting its save is not dropped when the user looks elsewhere.
    FilesPanelViewModel {
        id: filesModel
        workspace: model
    }
    CsvImportViewModel {
        id: csvImporter
        workspace: model
    }
    readonly property FilesPanelViewModel filesPanel: filesModel
    readonly property CsvImportViewModel csvImport: csvImporter

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }

    // What the dialog's veil covers and blurs.
    Item {
        id: content
        anchors.fill: parent

        WorkspaceHeader {
            id: header
            objectName: "workspaceHeader"
            x: screen.margin
            y: screen.margin
            width: parent.width - 2 * screen.margin
            vm: model
            showSubtitle: screen.medium
            showSaveStatus: screen.medium
            showSearch: screen.wide
        }

        Item {
            id: mainArea
            x: screen.margin
            y: header.y + header.height + screen.gap
            width: parent.width - 2 * screen.margin
            height: parent.height - y - screen.margin

            SideNavigation {
                id: navigation
                objectName: "sideNavigation"
                initialSecurityCode: screen.services.initialSecurityCode
                visible: screen.wide
                width: screen.columns(3)
                height: mainArea.height
                padding: Theme.panelPadding - 6
                vm: model
            }

            Panel {
                id: centre
                objectName: "centrePanel"
                x: screen.wide ? navigation.width + screen.gap : 0
                width: screen.wide ? screen.columns(6) : mainArea.width
                height: screen.wide ? mainArea.height
                                    : Math.max(0, mainArea.height - rightColumn.height - screen.gap)

                // The list stays alive while the editor or another tab is shown, so that it
                // keeps its place.
                EntryListView {
                    id: entryList
                    objectName: "entryList"
                    anchors.fill: parent
                    anchors.margins: 1
                    visible: model.tab === WorkspaceViewModel.Vault && !model.editorOpen
                    vm: model
                    narrow: !screen.wide
                    showCopyLabels: screen.medium
                    importGuide: importGuideView
                }
                Loader {
                    id: centreLoader
                    objectName: "centreLoader"
                    anchors.fill: parent
                    anchors.margins: 1
                    sourceComponent: model.tab === WorkspaceViewModel.Files ? filesView
                        : model.tab === WorkspaceViewModel.Security ? securityView
                        : model.editorOpen ? editorView
                        : undefined
                }
            }

            Flickable {
                id: rightColumn
                objectName: "rightColumn"
                x: screen.wide ? centre.x + centre.width + screen.gap : 0
                y: screen.wide ? 0 : centre.height + screen.gap
                width: screen.wide ? screen.columns(3) : mainArea.width
                height: screen.wide ? mainArea.height
                                    : Math.min(rightContent.implicitHeight, Math.round(mainArea.height * 0.4))
                contentWidth: width
                contentHeight: rightContent.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {
                    policy: rightColumn.contentHeight > rightColumn.height ? ScrollBar.AsNeeded
                                                                           : ScrollBar.AlwaysOff
                }

                Column {
                    id: rightContent
                    width: rightColumn.width
                    spacing: screen.gap
                    GeneratorCard {
                        objectName: "generatorCard"
                        width: parent.width
                        padding: Theme.panelPadding
                        generator: model.generator
                    }
                    AuditCard {
                        objectName: "auditCard"
                        width: parent.width
                        padding: Theme.panelPadding
                        vm: model
                    }
                }
            }
        }
    }

    Component {
        id: editorView
        EntryEditorView {
            objectName: "editorView"
            vm: model
        }
    }
    Component {
        id: filesView
        FilesPanelView {
            objectName: "filesPanel"
            panel: filesModel
        }
    }
    // Made afresh each time the tab is shown: its values are dropped when the tab is left.
    Component {
        id: securityView
        SecurityPanelView {
            objectName: "securityPanel"
            services: screen.services
            sideBySide: screen.wide
        }
    }
    Component {
        id: importGuideView
        ImportGuide {
            objectName: "importGuide"
            vm: model
            importer: csvImporter
        }
    }

    MessageDialogView {
        id: dialogView
        dialog: model.dialog
        blurSource: content
    }

    // The editor going away (saved, cancelled, Escape) takes the focused field with it: the
    // keyboard goes back to the list.
    Connections {
        target: model
        property bool editorWasOpen: false
        function onEditorChanged() {
            const closed = editorWasOpen && !model.editorOpen;
            editorWasOpen = model.editorOpen;
            if (closed)
                Qt.callLater(screen.focusListAfterEditor);
        }
    }
    function focusListAfterEditor() {
        if (entryList.visible && !model.dialog.open)
            entryList.takeFocusBack();
    }

    // Keyboard: none of these act while the dialog is open.
    Shortcut {
        sequence: "Ctrl+F"
        enabled: !model.dialog.open
        onActivated: screen.focusSearch()
    }
    Shortcut {
        sequence: "Ctrl+N"
        enabled: !model.dialog.open
        onActivated: model.startNewEntry()
    }
    Shortcut {
        sequence: "Ctrl+L"
        enabled: !model.dialog.open
        onActivated: model.lock()
    }
    Shortcut {
        sequence: "Escape"
        enabled: !model.dialog.open && model.editorShown
        onActivated: model.cancelEditor()
    }
}
