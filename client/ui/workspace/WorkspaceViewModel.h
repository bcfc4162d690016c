#pragma once

#include "AppServices.h"
#include "BackupTransfer.h"
#include "EntryEditorViewModel.h"
#include "EntryListModel.h"
#include "GeneratorViewModel.h"
#include "MessageDialogViewModel.h"
#include "SaveStatus.h"
#include "Scheduler.h"
#include "text/Json.h"
#include "vault/VaultController.h"

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>

namespace clavora::ui {

class EntryEditorSession;

// Everything the workspace holds while the vault is open: the selected tab, the search, the
// selection, the editor, the generator, the dialog slot and the save status. It keeps no copy of
// the vault: every change goes to the controller as a complete new list, and the rows follow
// the list the controller holds. Made afresh each time the vault is unlocked, so every value
// starts from its initial state.
class WorkspaceViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        clavora::engine::VaultController* vault READ vault WRITE setVault NOTIFY vaultChanged)
    // The program's services: the file dialogs of the backup and of the panels.
    Q_PROPERTY(
        clavora::ui::AppServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(Tab tab READ tab WRITE selectTab NOTIFY tabChanged)
    Q_PROPERTY(clavora::ui::EntryListModel* entries READ entries CONSTANT)
    Q_PROPERTY(clavora::ui::EntryEditorViewModel* editor READ editor CONSTANT)
    Q_PROPERTY(clavora::ui::GeneratorViewModel* generator READ generator CONSTANT)
    Q_PROPERTY(clavora::ui::MessageDialogViewModel* dialog READ dialog CONSTANT)
    Q_PROPERTY(clavora::ui::SaveStatus* saveStatus READ saveStatus CONSTANT)
    Q_PROPERTY(bool editorOpen READ editorOpen NOTIFY editorChanged)
    Q_PROPERTY(bool newEntry READ isNewEntry NOTIFY editorChanged)
    Q_PROPERTY(bool editorShown READ editorShown NOTIFY editorChanged)
    Q_PROPERTY(bool showImportGuide READ showImportGuide WRITE setShowImportGuide NOTIFY
                   showImportGuideChanged)
    Q_PROPERTY(int entryCount READ entryCount NOTIFY countsChanged)
    Q_PROPERTY(int fileCount READ fileCount NOTIFY countsChanged)
    Q_PROPERTY(int uniquePercentage READ uniquePercentage NOTIFY countsChanged)

public:
    enum class Tab { Vault, Files, Security };
    Q_ENUM(Tab)

    using Clock = std::function<qint64()>; // milliseconds since the Unix epoch
    using Done = std::function<void(bool)>;

    static constexpr std::chrono::milliseconds copiedDelay{2000};

    explicit WorkspaceViewModel(QObject* parent = nullptr);
    ~WorkspaceViewModel() override;

    engine::VaultController* vault() const { return m_vault; }
    void setVault(engine::VaultController* vault);
    AppServices* services() const { return m_services; }
    void setServices(AppServices* services);
    // The services' file dialogs; null until the services are set.
    FileDialogs* fileDialogs() const { return m_services ? m_services->fileDialogs() : nullptr; }
    void setScheduler(Scheduler* scheduler);
    void setClock(Clock clock);

    Tab tab() const { return m_tab; }
    // Changes only the tab: the editor, the search and the selection survive. Coming back to
    // the vault tab while the editor is open fills its form afresh.
    void selectTab(Tab tab);

    EntryListModel* entries() const { return m_entries; }
    EntryEditorViewModel* editor() const { return m_editor; }
    GeneratorViewModel* generator() const { return m_generator; }
    MessageDialogViewModel* dialog() const { return m_dialog; }
    SaveStatus* saveStatus() const { return m_saveStatus; }

    bool editorOpen() const;
    bool isNewEntry() const;
    bool editorShown() const { return m_tab == Tab::Vault && editorOpen(); }
    // The entry being edited, as the list held it when the edit began; null for none.
    const engine::Json* editingEntry() const;

    bool showImportGuide() const { return m_showImportGuide; }
    void setShowImportGuide(bool shown);

    int entryCount() const { return m_entries->total(); }
    int fileCount() const { return m_fileCount; }
    int uniquePercentage() const { return m_uniquePercentage; }

    // Frame actions.
    Q_INVOKABLE void startNewEntry();    // "+ Nouveau"
    Q_INVOKABLE void lock();             // the lock button
    Q_INVOKABLE void exportBackup();     // "Exporter JSON"
    Q_INVOKABLE void chooseBackupFile(); // "Importer JSON"
    Q_INVOKABLE void openImportGuide();  // "Importer Google CSV"

    // Entry list actions.
    Q_INVOKABLE void editEntry(int row);
    Q_INVOKABLE void copyEntryPassword(int row);
    Q_INVOKABLE void deleteSelected();
    // Deletes one entry after a confirmation.
    Q_INVOKABLE void deleteEntry(const QString& id);

    // Entry editor actions.
    Q_INVOKABLE void submitEditor();
    Q_INVOKABLE void cancelEditor();
    Q_INVOKABLE void deleteEditedEntry();

    // What the panels use to speak to the user and to save.
    void alert(const QString& message, Done answered = {});
    void confirm(const QString& message, Done answered);
    Q_INVOKABLE void reportSaveOutcome(bool ok);
    // Saves whose new list `change` makes on the engine's worker from the engine's latest list.
    void changeEntries(engine::ListChange change, Done done);
    void changeFiles(engine::ListChange change, Done done);
    // The same dialogs for panels written in QML; `answered` is called with true or false.
    Q_INVOKABLE void showAlert(const QString& message, const QJSValue& answered = QJSValue());
    Q_INVOKABLE void askConfirmation(const QString& message, const QJSValue& answered);

    // A backup file chosen in the backup chooser: read, handed to the engine, refused with an
    // alert. A successful import locks the vault, which ends the workspace.
    void importBackupFile(const QUrl& file);

signals:
    void vaultChanged();
    void servicesChanged();
    void tabChanged();
    void editorChanged();
    void showImportGuideChanged();
    void countsChanged();

private:
    engine::VaultController::Then<bool> fromThisVault(Done done) const;
    BackupTransfer::Finished backupImported();
    void loadEntries();
    void loadFiles();

    QPointer<engine::VaultController> m_vault;
    QPointer<AppServices> m_services;
    Scheduler* m_scheduler = Scheduler::system();
    EntryListModel* m_entries;
    EntryEditorViewModel* m_editor;
    GeneratorViewModel* m_generator;
    MessageDialogViewModel* m_dialog;
    SaveStatus* m_saveStatus;
    EntryEditorSession* m_editing;
    BackupTransfer* m_backup;

    Tab m_tab = Tab::Vault;
    bool m_showImportGuide = false;
    int m_fileCount = 0;
    int m_uniquePercentage = 100;
};

} // namespace clavora::ui
