# The workspace's files in the Clavora QML module, relative to client/. Included by
# client/CMakeLists.txt before the module is declared.
set(CLAVORA_WORKSPACE_QML_FILES
    ui/workspace/AuditCard.qml
    ui/workspace/EntryEditorView.qml
    ui/workspace/EntryListView.qml
    ui/workspace/EntryRow.qml
    ui/workspace/GeneratorCard.qml
    ui/workspace/MessageDialogView.qml
    ui/workspace/NavTabButton.qml
    ui/workspace/Panel.qml
    ui/workspace/SearchField.qml
    ui/workspace/SideNavigation.qml
    ui/workspace/WorkspaceButton.qml
    ui/workspace/WorkspaceCheckBox.qml
    ui/workspace/WorkspaceHeader.qml
    ui/workspace/WorkspaceIcon.qml
    ui/workspace/WorkspaceScreen.qml
    ui/workspace/WorkspaceTextField.qml
)
# What the workspace computes without Qt Quick (the clavora_ui_logic library).
set(CLAVORA_WORKSPACE_LOGIC_SOURCES
    ui/workspace/EntryRecord.cpp ui/workspace/EntryRecord.h
    ui/workspace/EntrySearchIndex.cpp ui/workspace/EntrySearchIndex.h
    ui/workspace/PasswordGenerator.cpp ui/workspace/PasswordGenerator.h
    ui/workspace/PreparedEntries.cpp ui/workspace/PreparedEntries.h
    ui/workspace/Scheduler.cpp ui/workspace/Scheduler.h
)
set(CLAVORA_WORKSPACE_SOURCES
    ui/workspace/EntryEditorViewModel.cpp ui/workspace/EntryEditorViewModel.h
    ui/workspace/EntryEditorSession.cpp ui/workspace/EntryEditorSession.h
    ui/workspace/EntryListModel.cpp ui/workspace/EntryListModel.h
    ui/workspace/GeneratorViewModel.cpp ui/workspace/GeneratorViewModel.h
    ui/workspace/MessageDialogViewModel.cpp ui/workspace/MessageDialogViewModel.h
    ui/workspace/SaveStatus.cpp ui/workspace/SaveStatus.h
    ui/workspace/SecretClipboard.cpp ui/workspace/SecretClipboard.h
    ui/workspace/VeilPicture.cpp ui/workspace/VeilPicture.h
    ui/workspace/WorkspaceViewModel.cpp ui/workspace/WorkspaceViewModel.h
)
# The workspace's own style values, one instance for all its files.
