#pragma once

#include "PrivateFileListModel.h"
#include "PrivateFileReader.h"
#include "text/Json.h"

#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace clavora::ui {

class WorkspaceViewModel;

// The private files tab: the rows it shows, and its three actions (add through the file
// chooser, download through a save dialog, delete after a confirmation). Every change is handed
// to the engine as the complete new list of files and reported in the save status. It lives as
// long as the workspace, not the tab, so that a file still being read when the user moves to
// another tab is stored all the same.
class FilesPanelViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(clavora::ui::WorkspaceViewModel* workspace READ workspace WRITE setWorkspace NOTIFY
                   workspaceChanged)
    // One row per stored file, in stored order.
    Q_PROPERTY(clavora::ui::PrivateFileListModel* rows READ rows CONSTANT)

public:
    explicit FilesPanelViewModel(QObject* parent = nullptr);

    WorkspaceViewModel* workspace() const { return m_workspace; }
    void setWorkspace(WorkspaceViewModel* workspace);
    PrivateFileListModel* rows() const { return m_rows; }

    // "Ajouter fichier": opens the private-file chooser; a chosen file goes to addFile().
    Q_INVOKABLE void chooseFile();
    // A file chosen in the chooser: refused with an alert above 1 MiB, otherwise read off the
    // GUI thread and saved at the end of the list. A file that cannot be read says nothing.
    Q_INVOKABLE void addFile(const QUrl& file);
    // "Télécharger" on a row: offers that record's bytes under its name through the save
    // dialog. Rows, not ids, name the record: ids from a backup may repeat.
    Q_INVOKABLE void download(int row);
    // The trash button of a row: asks the confirmation, then saves the list without that
    // record.
    Q_INVOKABLE void remove(int row);

signals:
    void workspaceChanged();

private:
    using Change = std::function<engine::Json(const engine::Json& files)>;

    void watchVault();
    void loadRows();
    const engine::Json* currentFiles() const;
    const engine::Json* fileAt(int row) const;
    // Saves run one after another, each built from the list the previous one left, so that two
    // quick additions cannot both start from the same list and drop one another's file.
    void queueSave(Change change);
    void saveNext();

    QPointer<WorkspaceViewModel> m_workspace;
    PrivateFileReader m_reader;
    PrivateFileListModel* m_rows;
    QQueue<Change> m_saves;
    bool m_saving = false;
    QMetaObject::Connection m_filesConnection;
};

// The files without one record, equal to `record` in every member: the one at `position` when
// it is still there, else the first equal one; the same list when none is.
engine::Json withoutRecord(const engine::Json& files, const engine::Json& record,
                           std::size_t position);

} // namespace clavora::ui
