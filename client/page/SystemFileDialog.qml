import QtQuick
import QtQuick.Dialogs
import Clavora

// The system's file dialog, showing the requests of every screen: a file to open, or where to
// save a download. Main.qml makes it on the first request: the dialog module is not needed for
// the first frame.
FileDialog {
    id: systemDialog
    objectName: "systemFileDialog"

    required property FileDialogs dialogs
    property int requestId: 0

    function show(id, save, dialogTitle, filters, suggestedFile) {
        if (systemDialog.visible)
            systemDialog.reject();
        systemDialog.requestId = id;
        systemDialog.fileMode = save ? FileDialog.SaveFile : FileDialog.OpenFile;
        systemDialog.title = dialogTitle;
        systemDialog.nameFilters = filters;
        systemDialog.currentFolder = systemDialog.dialogs.startFolder;
        if (save)
            systemDialog.selectedFile = suggestedFile;
        systemDialog.open();
    }

    // The screen that asked is gone: the dialog goes with it, unanswered.
    function withdraw(id) {
        if (systemDialog.requestId !== id)
            return;
        systemDialog.requestId = 0;
        if (systemDialog.visible)
            systemDialog.close();
    }

    onAccepted: systemDialog.dialogs.answer(requestId, selectedFile)
    onRejected: systemDialog.dialogs.answer(requestId, "")
}
