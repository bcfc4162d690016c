#include "WorkspaceViewModel.h"

#include "EntryRecord.h"
#include "FileDialogs.h"
#include "SecretClipboard.h"
#include "TextFileReader.h"
#include "crypto/Uuid.h"
#include "text/SharedJson.h"
#include "vault/SecretText.h"

#include <QDateTime>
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
const QString kBackupMediaType = QStringLiteral("application/json");
const QString kBackupNotWritten =
    QStringLiteral("La sauvegarde n'a pas pu être enregistrée à cet emplacement.");

// The id member of an entry as stored (null when absent), for comparing entries by id.
Json idValue(const Json& entry)
{
    if (!entry.is_object())
        return nullptr;
    const auto it = entry.find("id");
    return it == entry.end() ? Json(nullptr) : *it;
}
} // namespace

WorkspaceViewModel::WorkspaceViewModel(QObject* parent)
    : QObject(parent), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); }),
      m_entries(new EntryListModel(this)), m_editor(new EntryEditor(this)),
      m_generator(new GeneratorViewModel(this)), m_dialog(new MessageDialog(this)),
      m_saveStatus(new SaveStatus(this))
{
    connect(m_entries, &EntryListModel::totalChanged, this, &WorkspaceViewModel::countsChanged);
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
    if (m_vault)
        disconnect(m_vault, nullptr, this, nullptr);
    m_vault = vault;
    if (vault) {
        prepareEntriesOnWorker(*vault);
        connect(vault, &engine::VaultController::entriesChanged, this,
                &WorkspaceViewModel::loadEntries);
        connect(vault, &engine::VaultController::filesChanged, this,
                &WorkspaceViewModel::loadFiles);
    }
    loadEntries();
    loadFiles();
    emit vaultChanged();
}

void WorkspaceViewModel::setScheduler(Scheduler* scheduler)
{
    m_scheduler = scheduler;
    m_saveStatus->setScheduler(scheduler);
    m_generator->setScheduler(scheduler);
}

void WorkspaceViewModel::loadEntries()
{
    if (m_vault)
        m_entries->setEntries(
            m_vault->document().passwords,
            std::dynamic_pointer_cast<const PreparedEntries>(m_vault->entriesView()));
    else
        m_entries->setEntries(nullptr);
    const int percentage =
        ui::uniquePercentage(std::size_t(entryCount()), m_entries->uniquePasswords());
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
        if (m_vault == vault)
            done(ok);
    };
}

void WorkspaceViewModel::changeEntries(engine::ListChange change, Done done)
{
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
    const bool wasShown = editorShown();
    m_tab = tab;
    emit tabChanged();
    if (!wasShown && editorShown())
        fillEditor();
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
    const bool typingNewEntry = editorShown() && m_newEntry;
    if (!m_newEntry)
        ++m_editorSession;
    const bool tabChanges = m_tab != Tab::Vault;
    m_tab = Tab::Vault;
    m_newEntry = true;
    m_editing.reset();
    if (tabChanges)
        emit tabChanged();
    if (!typingNewEntry)
        fillEditor();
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
    if (!m_vault)
        return;
    // Encoded on the worker: a vault's backup is tens of megabytes of text.
    m_vault->exportBackupUtf8(this, [this](const QVariant& bytes) {
        // A backup that cannot be produced is simply not offered.
        if (bytes.typeId() != QMetaType::QByteArray || !m_vault)
            return;
        FileDialogs::instance()->download(m_vault->backupFileName(), kBackupMediaType,
                                          bytes.toByteArray(), this,
                                          [this](FileDialogs::Download outcome) {
                                              // Said, so that nobody believes a backup exists.
                                              if (outcome == FileDialogs::Download::NotWritten)
                                                  alert(kBackupNotWritten);
                                          });
    });
}

void WorkspaceViewModel::chooseBackupFile()
{
    FileDialogs::instance()->openFile(kBackupChooserTitle, {kBackupFilter}, this,
                                      [this](std::optional<QUrl> file) {
                                          if (file)
                                              importBackupFile(*file);
                                      });
}

void WorkspaceViewModel::importBackupFile(const QUrl& file)
{
    if (!m_vault || !file.isLocalFile())
        return;
    const QString path = file.toLocalFile();
    // A file far beyond any backup is refused at once, without reading it.
    if (TextFileReader::isTooLarge(path)) {
        alert(kBackupRefused);
        return;
    }
    // Read off the GUI thread. A file that cannot be read changes nothing and says nothing.
    TextFileReader::readInBackground(path, this, [this](std::optional<QString> text) {
        if (!text || !m_vault)
            return;
        m_vault->onImportBackup(*text, this, [this](bool accepted) {
            if (!accepted)
                alert(kBackupRefused);
            // Accepted: the controller has locked, which takes the workspace away.
        });
    });
}

// ---- Entry list --------------------------------------------------------------------------

void WorkspaceViewModel::editEntry(int row)
{
    const Json* entry = m_entries->entryAt(row);
    if (!entry)
        return;
    ++m_editorSession;
    m_newEntry = false;
    m_editing = *entry;
    fillEditor();
    emit editorChanged();
}

void WorkspaceViewModel::copyEntryPassword(int row)
{
    const Json* entry = m_entries->entryAt(row);
    if (!entry)
        return;
    QString password = EntryListModel::textOf(*entry, "password");
    SecretClipboard::copy(password);
    engine::wipe(password);
    m_entries->setCopiedId(QString::fromStdString(std::string(EntryListModel::idOf(*entry))));
    // Every copy clears the mark when its own time is up, even if another copy moved it since.
    m_scheduler->after(copiedDelay, this, [this] { m_entries->clearCopiedId(); });
}

void WorkspaceViewModel::deleteSelected()
{
    const int count = m_entries->selectedCount();
    if (count == 0)
        return;
    confirm(kDeleteSelectedQuestion.arg(count), [this](bool confirmed) {
        if (!confirmed)
            return;
        // Ticked entries that the search hides go too.
        changeEntries(m_entries->removalOfSelected(), [this](bool ok) {
            m_entries->clearSelection();
            reportSaveOutcome(ok);
        });
    });
}

void WorkspaceViewModel::deleteEntry(const QString& id)
{
    confirm(kDeleteOneQuestion, [this, id](bool confirmed) {
        if (!confirmed)
            return;
        const std::string key = EntryListModel::idKey(id);
        auto removal = [key](const std::shared_ptr<const Json>& entries) {
            Json kept = Json::array();
            for (const Json& entry : *entries) {
                if (EntryListModel::idOf(entry) != key)
                    kept.push_back(entry);
            }
            return engine::shareWiped(std::move(kept));
        };
        changeEntries(std::move(removal), [this, id, key](bool ok) {
            // The editor closes whatever the outcome, when it is open on that entry.
            if (m_editing && EntryListModel::idOf(*m_editing) == key)
                closeEditor();
            if (ok)
                m_entries->deselect(id);
            reportSaveOutcome(ok);
        });
    });
}

// ---- Entry editor ------------------------------------------------------------------------

void WorkspaceViewModel::fillEditor()
{
    m_editor->fill(editingEntry());
}

void WorkspaceViewModel::closeEditor()
{
    if (!editorOpen())
        return;
    ++m_editorSession;
    m_newEntry = false;
    m_editing.reset();
    m_editor->clear();
    emit editorChanged();
}

void WorkspaceViewModel::cancelEditor()
{
    closeEditor();
}

void WorkspaceViewModel::deleteEditedEntry()
{
    if (m_editing)
        deleteEntry(QString::fromStdString(std::string(EntryListModel::idOf(*m_editing))));
}

void WorkspaceViewModel::submitEditor()
{
    // One save at a time from the form: a second press while the first is under way would add
    // the same new entry twice.
    if (!editorShown() || m_editorSaving)
        return;
    if (m_editor->check() != EntryEditor::Submission::Ready)
        return;

    // The record holds the password: shared so that it is wiped when the save lets it go.
    const auto record = engine::shareWiped(
        buildEntryRecord(editingEntry(), m_editor->form(), m_clock(), engine::newUuidV4()));
    // The new list is made on the engine's worker: copying 100,000 entries here would freeze
    // the window.
    engine::ListChange change;
    if (m_newEntry) {
        change = [record](const std::shared_ptr<const Json>& entries) {
            Json list = *entries;
            list.push_back(*record);
            return engine::shareWiped(std::move(list));
        };
    } else {
        change = [record,
                  editedId = idValue(*m_editing)](const std::shared_ptr<const Json>& entries) {
            Json list = Json::array();
            for (const Json& entry : *entries)
                list.push_back(idValue(entry) == editedId ? *record : entry);
            return engine::shareWiped(std::move(list));
        };
    }

    m_editorSaving = true;
    const quint64 session = m_editorSession;
    changeEntries(std::move(change), [this, session](bool ok) {
        m_editorSaving = false;
        reportSaveOutcome(ok);
        // On failure the editor stays open with everything that was typed.
        if (ok && session == m_editorSession)
            closeEditor();
    });
}

} // namespace clavora::ui

#include "moc_WorkspaceViewModel.cpp"
