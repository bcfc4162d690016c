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

    // Handed in by the program (or a test) when the window is made; each screen gets what it
    // needs from it.
    required property AppServices services
    readonly property bool unlocked: root.services.vault ? root.services.vault.unlocked : false
    // The workspace's component: read in the background after the first frame (preloadScreens),
    // or at once when the vault opens before that. Owned by the window, so that the script
    // engine's collector never takes it.
    property Component workspace: null
    readonly property url workspaceUrl: Qt.resolvedUrl("../ui/workspace/WorkspaceScreen.qml")

    function makeWorkspace(mode) {
        if (!root.workspace)
            root.workspace = Qt.createComponent(root.workspaceUrl, mode, root);
    }

    // Called by the host once the first frame is on screen.
    function preloadScreens() {
        root.makeWorkspace(Component.Asynchronous);
    }

    // The workspace is made from its address with the services as it is created (a component
    // made elsewhere cannot be given a required property through a loader); the access screen
    // is made afresh after every lock.
    function showScreen() {
        if (root.unlocked) {
            root.makeWorkspace(Component.PreferSynchronous);
            screenLoader.setSource(root.workspaceUrl, { services: root.services });
        } else {
            screenLoader.sourceComponent = accessScreen;
        }
    }

    onUnlockedChanged: root.showScreen()
    Component.onCompleted: root.showScreen()

    visible: false
    color: Theme.windowBackground

    Loader {
        id: screenLoader
        objectName: "screenLoader"
        anchors.fill: parent
        focus: true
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
            services: root.services
        }
    }

    Loader {
        id: fileDialog
    }
    Connections {
        target: root.services.fileDialogs
        function onDialogRequested(requestId, save, title, nameFilters, suggestedFile) {
            if (!fileDialog.item)
                fileDialog.setSource("SystemFileDialog.qml", { dialogs: root.services.fileDialogs });
            fileDialog.item.show(requestId, save, title, nameFilters, suggestedFile);
        }
        function onDialogWithdrawn(requestId) {
            if (fileDialog.item)
                fileDialog.item.withdraw(requestId);
        }
    }
}
