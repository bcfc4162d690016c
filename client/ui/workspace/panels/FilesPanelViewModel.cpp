/*
 * Keeps the shown rows in step with the vault's current file list and turns adding, downloading
 * and deleting into work on that list. Workspace, vault and file changes all lead to loadRows(),
 * which reads the list afresh. Additions and deletions become functions from the old list to the
 * new one, queued by queueSave() and run one at a time by saveNext(). The rows are not touched by
 * the save itself: they follow the vault's filesChanged signal. Reads, confirmations and saves
 * answer later, so their callbacks first check that the panel still exists.
 */
#include "FilesPanelViewModel.h"

#include "FileDialogs.h"
#include "PrivateFileRecord.h"
#include "WorkspaceViewModel.h"
#include "text/SharedJson.h"
#include "vault/VaultController.h"

#include <QLoggingCategory>

namespace clavora::ui {

using engine::Json;

namespace {
Q_LOGGING_CATEGORY(lcFiles, "clavora.ui.panels.files")

const QString kFileChooserTitle = QStringLiteral("Ajouter un fichier privé");
const QString kFileChooserFilter = QStringLiteral("Tous les fichiers (*)");
const QString kDownloadNotWritten =
    QStringLiteral("Le fichier n'a pas pu être enregistré à cet emplacement.");

} // namespace

FilesPanelViewModel::FilesPanelViewModel(QObject* parent)
    : QObject(parent), m_rows(new PrivateFileListModel(this))
{}

void FilesPanelViewModel::setWorkspace(WorkspaceViewModel* workspace)
{
    if (m_workspace == workspace)
        return;
    // This drops what was connected to the old workspace only; the connection to its vault is
    // separate and is replaced by watchVault() below.
    if (m_workspace)
        disconnect(m_workspace, nullptr, this, nullptr);
    m_workspace = workspace;
    if (workspace)
        connect(workspace, &WorkspaceViewModel::vaultChanged, this,
                &FilesPanelViewModel::watchVault);
    watchVault();
    emit workspaceChanged();
}

void FilesPanelViewModel::watchVault()
{
    // Dropped before connecting again, otherwise a second call for the same vault would make each
    // filesChanged load the rows twice.
    disconnect(m_filesConnection);
    if (m_workspace && m_workspace->vault())
        m_filesConnection = connect(m_workspace->vault(), &engine::VaultController::filesChanged,
                                    this, &FilesPanelViewModel::loadRows);
    // Loaded at once rather than at the next filesChanged, so a new vault shows its files
    // immediately and a missing one empties the rows.
    loadRows();
}

// Borrowed from the vault's current document, so the pointer is for immediate use: callers copy
// what they need before starting anything that answers later. Null without a workspace or a vault.
const Json* FilesPanelViewModel::currentFiles() const
{
    if (!m_workspace || !m_workspace->vault())
        return nullptr;
    return m_workspace->vault()->document().files.get();
}

void FilesPanelViewModel::loadRows()
{
    QList<PrivateFileListModel::Row> rows;
    if (const Json* files = currentFiles()) {
        rows.reserve(qsizetype(files->size()));
        for (const Json& file : *files)
            rows.append(PrivateFileListModel::rowOf(file));
    }
    m_rows->setRows(std::move(rows));
}

void FilesPanelViewModel::chooseFile()
{
    FileDialogs* dialogs = m_workspace ? m_workspace->fileDialogs() : nullptr;
    if (!dialogs)
        return;
    dialogs->openFile(kFileChooserTitle, {kFileChooserFilter}, this,
                      [this](std::optional<QUrl> file) {
                          if (file)
                              addFile(*file);
                      });
}

void FilesPanelViewModel::addFile(const QUrl& file)
{
    if (!m_workspace || file.isEmpty())
        return;
    // A URL that is not a local file has no local path, so its full text is passed to the reader
    // instead.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    QPointer<FilesPanelViewModel> self(this);
    m_reader.read(path, [self](PrivateFileReadResult result) {
        if (!self || !self->m_workspace)
            return;
        if (std::holds_alternative<PrivateFileTooLarge>(result)) {
            self->m_workspace->alert(privateFileTooLargeMessage());
            return;
        }
        auto* record = std::get_if<Json>(&result);
        if (!record) {
            qCWarning(lcFiles) << "Fichier privé illisible, rien n'est ajouté";
            return;
        }
        // The record is moved into the new list, which spares a copy of its data URL but means
        // this change can be run only once.
        self->queueSave([record = std::move(*record)](const Json& files) mutable {
            Json next = files;
            next.push_back(std::move(record));
            return next;
        });
    });
}

// A row number serves directly as an index into the stored list: with three files, rows 0 to 2
// give a record, while -1 and 3 give null.
const Json* FilesPanelViewModel::fileAt(int row) const
{
    const Json* files = currentFiles();
    if (!files || row < 0 || std::size_t(row) >= files->size())
        return nullptr;
    return &(*files)[std::size_t(row)];
}

void FilesPanelViewModel::download(int row)
{
    const Json* file = fileAt(row);
    if (!file)
        return;
    // Decoded before any dialog opens, so an unreadable record never leads to a save prompt. An
    // empty file still decodes, to zero bytes, and is offered.
    const std::optional<QByteArray> content = dataUrlContent(fileRecordText(*file, "dataUrl"));
    if (!content) {
        qCWarning(lcFiles) << "Fichier privé sans contenu lisible, rien n'est proposé";
        return;
    }
    FileDialogs* dialogs = m_workspace ? m_workspace->fileDialogs() : nullptr;
    if (!dialogs)
        return;
    dialogs->download(downloadFileName(fileRecordText(*file, "name")),
                      fileRecordText(*file, "type"), *content, this,
                      [this](FileDialogs::Download outcome) {
                          // Only a failed write raises an alert; the other outcomes pass silently.
                          if (outcome == FileDialogs::Download::NotWritten && m_workspace)
                              m_workspace->alert(kDownloadNotWritten);
                      });
}

void FilesPanelViewModel::remove(int row)
{
    const Json* file = fileAt(row);
    if (!m_workspace || !file)
        return;
    // The chosen record itself, not its id: ids of records from elsewhere may repeat, or differ
    // only in type (5 and "5").
    auto chosen = engine::shareWiped(Json(*file));
    const std::size_t position = std::size_t(row);
    QPointer<FilesPanelViewModel> self(this);
    m_workspace->confirm(privateFileDeleteQuestion(), [self, chosen, position](bool confirmed) {
        if (!confirmed || !self)
            return;
        self->queueSave([chosen, position](const Json& files) {
            return withoutRecord(files, *chosen, position);
        });
    });
}

// For files [A, B, A] with A chosen at position 2, the last A goes. If B was removed meanwhile,
// the list is [A, A], position 2 is out of range, and the search drops the first A.
Json withoutRecord(const Json& files, const Json& record, std::size_t position)
{
    // Where the record was when it was chosen; a save since may have moved it.
    std::size_t drop = position;
    if (drop >= files.size() || files[drop] != record) {
        drop = 0;
        // Without a match, drop ends at files.size(), an index the copying loop below never
        // reaches, so every file is kept.
        while (drop < files.size() && files[drop] != record)
            ++drop;
    }
    Json kept = Json::array();
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i != drop)
            kept.push_back(files[i]);
    }
    return kept;
}

void FilesPanelViewModel::queueSave(Change change)
{
    m_saves.enqueue(std::move(change));
    saveNext();
}

void FilesPanelViewModel::saveNext()
{
    // A change that cannot start yet stays queued: the end of the running save calls this method
    // again, and so does the next queueSave().
    if (m_saving || m_saves.isEmpty() || !m_workspace || !m_workspace->vault())
        return;
    Change change = m_saves.dequeue();
    // Set before the save is handed over, so that its callback, whenever it comes, is what clears
    // the mark.
    m_saving = true;
    // The new list is built on the engine's worker from its latest list: copying a vault's worth
    // of data URLs on the GUI thread would freeze the window for tens of milliseconds.
    auto onWorker = [change = std::move(change)](const std::shared_ptr<const Json>& files) {
        return engine::shareWiped(change(*files));
    };
    QPointer<FilesPanelViewModel> self(this);
    m_workspace->changeFiles(std::move(onWorker), [self](bool ok) {
        if (!self)
            return;
        // Cleared before saveNext(), which would otherwise return at once. A failed save is
        // reported but not retried, and the changes queued behind it still run.
        self->m_saving = false;
        if (self->m_workspace)
            self->m_workspace->reportSaveOutcome(ok);
        self->saveNext();
    });
}

} // namespace clavora::ui

#include "moc_FilesPanelViewModel.cpp"
