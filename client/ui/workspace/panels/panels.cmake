# What the panels compute without Qt Quick (the clavora_ui_logic library), relative to client/.
set(CLAVORA_PANELS_LOGIC_SOURCES
    ui/workspace/panels/CsvEntries.cpp ui/workspace/panels/CsvEntries.h
    ui/workspace/panels/CsvImport.cpp ui/workspace/panels/CsvImport.h
    ui/workspace/panels/CsvParser.cpp ui/workspace/panels/CsvParser.h
    ui/workspace/panels/PrivateFileReader.cpp ui/workspace/panels/PrivateFileReader.h
    ui/workspace/panels/PrivateFileRecord.cpp ui/workspace/panels/PrivateFileRecord.h
)
# The panels' C++ files in the clavora_ui library, relative to client/.
set(CLAVORA_PANELS_SOURCES
    ui/workspace/panels/CsvImportViewModel.cpp ui/workspace/panels/CsvImportViewModel.h
    ui/workspace/panels/FilesPanelViewModel.cpp ui/workspace/panels/FilesPanelViewModel.h
    ui/workspace/panels/PrivateFileListModel.cpp ui/workspace/panels/PrivateFileListModel.h
    ui/workspace/panels/SecurityPanelViewModel.cpp ui/workspace/panels/SecurityPanelViewModel.h
)
# The panels' views in the Clavora QML module, relative to client/.
set(CLAVORA_PANELS_QML_FILES
    ui/workspace/panels/FileRow.qml
    ui/workspace/panels/FilesPanelView.qml
    ui/workspace/panels/ImportGuide.qml
    ui/workspace/panels/PaleBox.qml
    ui/workspace/panels/PanelGlyph.qml
    ui/workspace/panels/SecretField.qml
    ui/workspace/panels/SecurityButton.qml
    ui/workspace/panels/SecurityPanelView.qml
)
# Qt's generated type registration includes the QML types' headers by their bare names, so the
# panels' folder joins the library's include path once the library exists.
set(CLAVORA_PANELS_DIR "${CMAKE_CURRENT_LIST_DIR}")
cmake_language(DEFER CALL target_include_directories clavora_ui PUBLIC "${CLAVORA_PANELS_DIR}")
