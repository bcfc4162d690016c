#pragma once

#include "CsvEntries.h"
#include "text/Json.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace clavora::ui {

class WorkspaceViewModel;

// The CSV import as the entry list's guide drives it: the guide's link, the CSV chooser, then for
// a chosen file: read and map it off the GUI thread, refuse a file without a usable row, ask the
// confirmation, save the current entries followed by the new ones, report the outcome, and on
// success hide the guide and say how many were imported. It lives as long as the workspace.
class CsvImportViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(clavora::ui::WorkspaceViewModel* workspace READ workspace WRITE setWorkspace NOTIFY
                   workspaceChanged)

public:
    explicit CsvImportViewModel(QObject* parent = nullptr);

    WorkspaceViewModel* workspace() const { return m_workspace; }
    void setWorkspace(WorkspaceViewModel* workspace);

    // "Google Password Manager": its settings page, through the host's open-link command.
    Q_INVOKABLE bool openGuideLink() const;
    // "Sélectionner le CSV Google": opens the CSV chooser; a chosen file goes to importFile().
    Q_INVOKABLE void chooseFile();
    // Imports a chosen file. Ignored while another import is under way; a file that cannot be
    // read ends the import without a word.
    Q_INVOKABLE void importFile(const QUrl& file);

signals:
    void workspaceChanged();

private:
    void mapped(std::shared_ptr<CsvEntries> entries);
    void confirmed(const std::shared_ptr<CsvEntries>& entries);
    void finish();

    QPointer<WorkspaceViewModel> m_workspace;
    // From a chosen file until it is read, and from a confirmed import until its save has ended:
    // a file chosen meanwhile is ignored.
    bool m_busy = false;
};

} // namespace clavora::ui
