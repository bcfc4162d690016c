import QtQuick
import QtQuick.Dialogs
import Clavora

// The system's file-open dialog, showing the requests of every screen. Main.qml makes it on the
// first request: the dialog module is not needed for the first frame.
FileDialog {
    id: openDialog
    objectName: "systemFileDialog"

    property int requestId: 0

    function show(id, dialogTitle, filters) {
        if (openDialog.visible)
            openDialog.reject();
        openDialog.requestId = id;
        openDialog.title = dialogTitle;
        openDialog.nameFilters = filters;
        openDialog.open();
    }

    fileMode: FileDialog.OpenFile
    currentFolder: FileDialogs.startFolder
    onAccepted: FileDialogs.answer(requestId, selectedFile)
    onRejected: FileDialogs.answer(requestId, "")
}
