import QtQuick
import QtQuick.Window
import Clavora

// The window's root: the access screen while the vault is locked, the workspace while it is
// open, never both. A new access screen is made after every lock, so its values start afresh.
// The host applies the fixed window settings and shows it.
//
// Only the access screen is named here. A type named in this file is loaded, with every module
// it imports, before the first frame: the workspace (and the graphical effects and shader tools
// under it) and the file dialog are made from their addresses instead, the workspace's type
// read in the background once the first frame is on screen.
Window {
    id: root

    readonly property bool unlocked: AppServices.vault ? AppServices.vault.unlocked : false
    // The workspace's component: read in the background after the first frame (preloadScreens),
    // or at once when the vault opens before that. Owned by the window, so that the script
    // engine's collector never takes it.
    property Component workspace: null

    function makeWorkspace(mode) {
        if (!root.workspace)
            root.workspace = Qt.createComponent(Qt.resolvedUrl("../ui/workspace/WorkspaceScreen.qml"),
                                                mode, root);
    }

    // Called by the host once the first frame is on screen.
    function preloadScreens() {
        root.makeWorkspace(Component.Asynchronous);
    }

    onUnlockedChanged: {
        if (root.unlocked)
            root.makeWorkspace(Component.PreferSynchronous);
    }
    Component.onCompleted: {
        if (root.unlocked)
            root.makeWorkspace(Component.PreferSynchronous);
    }

    visible: false
    color: Theme.windowBackground

    Loader {
        id: screenLoader
        objectName: "screenLoader"
        anchors.fill: parent
        focus: true
        sourceComponent: root.unlocked ? root.workspace : accessScreen
        onLoaded: {
            if (item !== null && root.unlocked) {
                item.objectName = "workspaceScreen";
                item.focus = true;
            }
        }
    }

    Component {
        id: accessScreen
        AccessScreen {
            objectName: "accessScreen"
            vault: AppServices.vault
        }
    }

    Loader {
        id: fileDialog
        active: false
        source: "SystemFileDialog.qml"
    }
    Connections {
        target: FileDialogs
        function onDialogRequested(requestId, save, title, nameFilters, suggestedFile) {
            fileDialog.active = true;
            fileDialog.item.show(requestId, save, title, nameFilters, suggestedFile);
        }
        function onDialogWithdrawn(requestId) {
            if (fileDialog.item)
                fileDialog.item.withdraw(requestId);
        }
    }
}
