/*
 * Joins the screens of an unlocked vault to its controller. The controller's signals bring new
 * lists in through loadEntries() and loadFiles(), which refresh the rows and the counts. Changes
 * go out through changeEntries() and changeFiles() as functions that turn one list into the next,
 * and their answers come back later through fromThisVault(). Deletions first pass through the
 * dialog, so their work is spread over nested callbacks: question, save, then tidying of selection
 * and editor. Whether the editor's form is in sight depends on both the tab and the editing
 * session, so code that changes either one also emits editorChanged().
 */
#include "WorkspaceViewModel.h"

#include "BackupTransfer.h"
#include "EntryEditorSession.h"
#include "FileDialogs.h"
#include "SecretClipboard.h"
#include "text/SharedJson.h"
#include "vault/SecretText.h"

#include <QJSEngine>

namespace clavora::ui {

using engine::Json;

namespace {
const QString kDeleteOneQuestion =
    QStringLiteral("Êtes-vous sûr de vouloir supprimer cette entrée ?");
const QString kDeleteSelectedQuestion =
    QStringLiteral("Supprimer définitivement %1 entrée(s) sélectionnée(s) ?");
const QString kBackupRefused = QStringLiteral("Fichier de sauvegarde JSON invalide ou corrompu.");
const QString kBackupChooserTitle = QStringLiteral("Importer une sauvegarde JSON");
const QString kBackupFilter = QStringLiteral("Sauvegarde JSON (*.json)");
const QString kBackupNotWritten =
    QStringLiteral("La sauvegarde n'a pas pu être enregistrée à cet emplacement.");
} // namespace

// Members are initialised in the order the header declares them, so m_editor exists by the time
// m_editing receives it.
WorkspaceViewModel::WorkspaceViewModel(QObject* parent)
    : QObject(parent), m_entries(new EntryListModel(this)),
      m_editor(new EntryEditorViewModel(this)), m_generator(new GeneratorViewModel(this)),
      m_dialog(new MessageDialogViewModel(this)), m_saveStatus(new SaveStatus(this)),
      m_editing(new EntryEditorSession(
          m_editor,
          [this](engine::ListChange change, std::function<void(bool)> done) {
              // The editor's saves take the same path as the others; the header's status is set
              // before the session learns the outcome.
              changeEntries(std::move(change), [this, done = std::move(done)](bool ok) {
                  reportSaveOutcome(ok);
                  done(ok);
              });
          },
          this)),
      m_backup(new BackupTransfer(this))
{
    connect(m_entries, &EntryListModel::totalChanged, this, &WorkspaceViewModel::countsChanged);
    connect(m_editing, &EntryEditorSession::closed, this, &WorkspaceViewModel::editorChanged);
    m_backup->setImport([this](const QString& text, std::function<void(bool)> done) {
        if (m_vault)
            m_vault->onImportBackup(text, this, std::move(done));
    });
    // The generator shows a fresh password as soon as the workspace is shown.
    m_generator->regenerate();
}

WorkspaceViewModel::~WorkspaceViewModel()
{
    // An open request is dropped unanswered with the workspace.
    m_dialog->discard();
}

void WorkspaceViewModel::setVault(engine::VaultController* vault)
{
    if (m_vault == vault)
        return;
    // Without this, a controller left behind would go on triggering reloads here.
    if (m_vault)
        disconnect(m_vault, nullptr, this, nullptr);
    m_vault = vault;
    if (vault) {
        prepareEntriesOnWorker(*vault);
        // Locking empties a clipboard that still holds a secret copied here.
        SecretClipboard::forgetWhenLocked(vault);
        connect(vault, &engine::VaultController::entriesChanged, this,
                &WorkspaceViewModel::loadEntries);
        connect(vault, &engine::VaultController::filesChanged, this,
                &WorkspaceViewModel::loadFiles);
    }
    // The signals tell only of later changes, so the lists already held are read now. With a null
    // vault the same calls empty the rows and bring the file count to 0.
    loadEntries();
    loadFiles();
    emit vaultChanged();
}

void WorkspaceViewModel::setServices(AppServices* services)
{
    if (m_services == services)
        return;
    m_services = services;
    // Runs for null services too: fileDialogs() is then null, and the backup lets go of the former
    // dialogs.
    m_backup->setDialogs(fileDialogs());
    emit servicesChanged();
}

void WorkspaceViewModel::setScheduler(Scheduler* scheduler)
{
    m_scheduler = scheduler;
    // One scheduler serves all the timed marks. Tasks already handed to the former one stay with
    // it and still run.
    m_saveStatus->setScheduler(scheduler);
    m_generator->setScheduler(scheduler);
}

void WorkspaceViewModel::loadEntries()
{
    // The cast gives null when the controller has no view for this list or one of another type, so
    // setEntries() has to cope with a list that comes without its prepared part.
    if (m_vault)
        m_entries->setEntries(
            m_vault->document().passwords,
            std::dynamic_pointer_cast<const PreparedEntries>(m_vault->entriesView()));
    else
        m_entries->setEntries(nullptr);
    const int percentage =
        ui::uniquePercentage(std::size_t(entryCount()), m_entries->uniquePasswords());
    // The constructor's totalChanged connection covers the number of entries only. Editing a
    // password can move the percentage while the total stands still, so it is compared and
    // signalled here.
    if (percentage != m_uniquePercentage) {
        m_uniquePercentage = percentage;
        emit countsChanged();
    }
}

void WorkspaceViewModel::loadFiles()
{
    const int count = m_vault ? int(m_vault->document().files->size()) : 0;
    if (count == m_fileCount)
        return;
    m_fileCount = count;
    emit countsChanged();
}

// ---- Saving --------------------------------------------------------------------------------

engine::VaultController::Then<bool> WorkspaceViewModel::fromThisVault(Done done) const
{
    // An answer of a controller this workspace has since left is dropped.
    return [this, vault = m_vault.data(), done = std::move(done)](bool ok) {
        // The captured pointer is only compared, never followed, so it may outlive its controller.
        // When the two differ, `done` is not called at all, not even with false.
        if (m_vault == vault)
            done(ok);
    };
}

void WorkspaceViewModel::changeEntries(engine::ListChange change, Done done)
{
    // Without a vault the answer comes at once, before this call returns; callers can't count on
    // `done` running later.
    if (!m_vault) {
        done(false);
        return;
    }
    m_vault->changeEntries(std::move(change), this, fromThisVault(std::move(done)));
}

void WorkspaceViewModel::changeFiles(engine::ListChange change, Done done)
{
    if (!m_vault) {
        done(false);
        return;
    }
    m_vault->changeFiles(std::move(change), this, fromThisVault(std::move(done)));
}

// ---- Dialog and save status --------------------------------------------------------------

void WorkspaceViewModel::alert(const QString& message, Done answered)
{
    m_dialog->alert(message, std::move(answered));
}

void WorkspaceViewModel::confirm(const QString& message, Done answered)
{
    m_dialog->confirm(message, std::move(answered));
}

void WorkspaceViewModel::reportSaveOutcome(bool ok)
{
    m_saveStatus->report(ok);
}

void WorkspaceViewModel::showAlert(const QString& message, const QJSValue& answered)
{
    // The default argument is an undefined value, which isn't callable, so a panel may leave the
    // callback out.
    m_dialog->alert(message, [answered](bool answer) mutable {
        if (answered.isCallable())
            answered.call({QJSValue(answer)});
    });
}

void WorkspaceViewModel::askConfirmation(const QString& message, const QJSValue& answered)
{
    m_dialog->confirm(message, [answered](bool answer) mutable {
        if (answered.isCallable())
            answered.call({QJSValue(answer)});
    });
}

// ---- Frame -------------------------------------------------------------------------------

void WorkspaceViewModel::selectTab(Tab tab)
{
    if (m_tab == tab)
        return;
    // Read before m_tab changes, since editorShown() depends on it. Going from Files back to Vault
    // with the editor open takes it from false to true, and the form is filled; from Files to
    // Security it stays false.
    const bool wasShown = editorShown();
    m_tab = tab;
    emit tabChanged();
    if (!wasShown && editorShown())
        m_editing->fill();
    emit editorChanged();
}

void WorkspaceViewModel::setShowImportGuide(bool shown)
{
    if (m_showImportGuide == shown)
        return;
    m_showImportGuide = shown;
    emit showImportGuideChanged();
}

void WorkspaceViewModel::startNewEntry()
{
    // "+ Nouveau" while a new entry is already being typed in sight changes nothing in the form.
    const bool typingNewEntry = editorShown() && m_editing->isNewEntry();
    // The tab is set directly because selectTab() would fill the form for whatever was being
    // edited before. tabChanged waits until openNew() has run, so its listeners find the new
    // session in place.
    const bool tabChanges = m_tab != Tab::Vault;
    m_tab = Tab::Vault;
    m_editing->openNew();
    if (tabChanges)
        emit tabChanged();
    // A new entry left open behind another tab was not in sight, so it does get a fresh form.
    if (!typingNewEntry)
        m_editing->fill();
    emit editorChanged();
}

void WorkspaceViewModel::lock()
{
    if (m_vault)
        m_vault->onLock();
}

void WorkspaceViewModel::openImportGuide()
{
    selectTab(Tab::Vault);
    setShowImportGuide(true);
}

void WorkspaceViewModel::exportBackup()
{
    // Said, so that nobody believes a backup exists.
    m_backup->exportBackup(m_vault, [this] { alert(kBackupNotWritten); });
}

void WorkspaceViewModel::chooseBackupFile()
{
    m_backup->chooseFile(kBackupChooserTitle, kBackupFilter, backupImported());
}

void WorkspaceViewModel::importBackupFile(const QUrl& file)
{
    if (m_vault)
        m_backup->importFile(file, backupImported());
}

BackupTransfer::Finished WorkspaceViewModel::backupImported()
{
    return [this](bool accepted) {
        // Accepted: the controller has locked, which takes the workspace away.
        if (!accepted)
            alert(kBackupRefused);
    };
}

// ---- Entry list --------------------------------------------------------------------------

void WorkspaceViewModel::editEntry(int row)
{
    // Null when the row has no entry.
    const Json* entry = m_entries->entryAt(row);
    if (!entry)
        return;
    m_editing->openOn(*entry);
    m_editing->fill();
    emit editorChanged();
}

void WorkspaceViewModel::copyEntryPassword(int row)
{
    const Json* entry = m_entries->entryAt(row);
    if (!entry)
        return;
    // copy() gives the clipboard characters of its own, so this text can be wiped straight
    // afterwards without touching what will be pasted.
    QString password = EntryListModel::textOf(*entry, "password");
    SecretClipboard::copy(password);
    engine::wipe(password);
    // The mark is tied to the entry's id and not to its row. Copying A at 0 ms and B at 1,500 ms
    // moves it to B, and A's timer takes it away at 2,000 ms, after half a second.
    m_entries->setCopiedId(QString::fromStdString(std::string(EntryListModel::idOf(*entry))));
    // Every copy clears the mark when its own time is up, even if another copy moved it since.
    m_scheduler->after(copiedDelay, this, [this] { m_entries->clearCopiedId(); });
}

void WorkspaceViewModel::deleteSelected()
{
    const int count = m_entries->selectedCount();
    if (count == 0)
        return;
    // The count in the question is taken now, but the removal is built from the selection as it
    // stands when the answer comes.
    confirm(kDeleteSelectedQuestion.arg(count), [this](bool confirmed) {
        if (!confirmed)
            return;
        // Ticked entries that the search hides go too.
        changeEntries(m_entries->removalOfSelected(), [this](bool ok) {
            // The ticks go whether or not the save succeeded; deleteEntry() unticks only on
            // success.
            m_entries->clearSelection();
            reportSaveOutcome(ok);
        });
    });
}

void WorkspaceViewModel::deleteEntry(const QString& id)
{
    // The id is captured by value: the row it came from may have moved or gone by the time the
    // user answers.
    confirm(kDeleteOneQuestion, [this, id](bool confirmed) {
        if (!confirmed)
            return;
        const std::string key = EntryListModel::idKey(id);
        // Runs on the engine's worker, so it holds only its own copy of the key and touches no
        // member of the workspace. It filters the list it is given, not the one on screen: every
        // entry with this id is left out, and if none has it the list comes out with the same
        // entries.
        auto removal = [key](const std::shared_ptr<const Json>& entries) {
            Json kept = Json::array();
            for (const Json& entry : *entries) {
                if (EntryListModel::idOf(entry) != key)
                    kept.push_back(entry);
            }
            return engine::shareWiped(std::move(kept));
        };
        // `key` is what the list and the editor compare, while `id` is kept in its QString form
        // for deselect().
        changeEntries(std::move(removal), [this, id, key](bool ok) {
            // The editor closes whatever the outcome, when it is open on that entry.
            if (m_editing->editingId() == key)
                m_editing->close();
            if (ok)
                m_entries->deselect(id);
            reportSaveOutcome(ok);
        });
    });
}

// ---- Entry editor ------------------------------------------------------------------------

bool WorkspaceViewModel::editorOpen() const
{
    return m_editing->isOpen();
}

bool WorkspaceViewModel::isNewEntry() const
{
    return m_editing->isNewEntry();
}

const Json* WorkspaceViewModel::editingEntry() const
{
    return m_editing->editingEntry();
}

void WorkspaceViewModel::setClock(Clock clock)
{
    m_editing->setClock(std::move(clock));
}

void WorkspaceViewModel::cancelEditor()
{
    m_editing->close();
}

void WorkspaceViewModel::deleteEditedEntry()
{
    // The editor stays open during the question and the save; deleteEntry() closes it once the
    // outcome is known. With no id there is nothing to delete.
    if (const auto id = m_editing->editingId())
        deleteEntry(QString::fromUtf8(id->data(), qsizetype(id->size())));
}

void WorkspaceViewModel::submitEditor()
{
    // A submit that arrives while another tab hides the form, or after the editor has closed, is
    // ignored.
    if (editorShown())
        m_editing->submit();
}

} // namespace clavora::ui

#include "moc_WorkspaceViewModel.cpp"
