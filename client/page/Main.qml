import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import QtQuick.Window
import Clavora

// The window's root: the access screen while the vault is locked, the workspace while it is
// open, never both. A new access screen is made after every lock, so its values start afresh.
// The host applies the fixed window settings and shows it.
Window {
    id: root

    readonly property bool unlocked: AppServices.vault ? AppServices.vault.unlocked : false

    visible: false
    color: Theme.windowBackground

    Loader {
        id: screenLoader
        objectName: "screenLoader"
        anchors.fill: parent
        focus: true
        sourceComponent: root.unlocked ? workspace : accessScreen
    }

    Component {
        id: accessScreen
        AccessScreen {
            objectName: "accessScreen"
            vault: AppServices.vault
        }
    }

    Component {
        id: workspace
        WorkspaceScreen {
            objectName: "workspaceScreen"
            focus: true
        }
    }

    // The system's file-open dialog, shown for the requests of every screen.
    FileDialog {
        id: openDialog
        property int requestId: 0
        fileMode: FileDialog.OpenFile
        currentFolder: FileDialogs.startFolder
        onAccepted: FileDialogs.answer(requestId, selectedFile)
        onRejected: FileDialogs.answer(requestId, "")
    }
    Connections {
        target: FileDialogs
        function onDialogRequested(requestId, title, nameFilters) {
            if (openDialog.visible)
                openDialog.reject();
            openDialog.requestId = requestId;
            openDialog.title = title;
            openDialog.nameFilters = nameFilters;
            openDialog.open();
        }
    }
}
