#pragma once

#include "Continuation.h"
#include "vault/VaultAnswer.h"
#include "vault/VaultDocument.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QVariant>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace clavora::engine {

class RedundantStore;
struct VaultSession;
struct StartupOutcome;
struct OpenedVault;

// What the screens derive from a list of entries (rows to search, figures). Built on the worker
// beside each new list, so that the GUI thread only takes it over.
struct DerivedView {
    virtual ~DerivedView() = default;
};
using EntriesDeriver = std::function<std::shared_ptr<const DerivedView>(const Json& entries)>;

// A save's new list, made on the worker from the list the worker holds then (the latest one,
// queued saves included), so that the GUI thread never copies a vault-sized list.
using ListChange =
    std::function<std::shared_ptr<const Json>(const std::shared_ptr<const Json>& current)>;

// The one owner of the vault's state for the whole run, and the operations through which the
// screens act on it. Every operation that derives a key, seals, opens or writes runs on one
// serial worker thread, so operations never overlap; their results are applied on the thread
// that owns the controller, all at once at the operation's end.
class VaultController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSetup READ isSetup NOTIFY isSetupChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QStringList recoveryQuestions READ recoveryQuestions NOTIFY recoveryQuestionsChanged)
    Q_PROPERTY(QString recoveredPassword READ recoveredPassword NOTIFY recoveredPasswordChanged)
    Q_PROPERTY(bool unlocked READ isUnlocked NOTIFY unlockedChanged)
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(QVariantList files READ files NOTIFY filesChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)

public:
    using Clock = std::function<QDateTime()>;

    explicit VaultController(std::unique_ptr<RedundantStore> store, QObject* parent = nullptr);
    ~VaultController() override;

    // Runs the start-up test (is there a vault, which recovery questions). When it ends within
    // the budget its outcome is applied before this returns, so that the first frame already
    // shows the right form; otherwise it is applied when it ends.
    void start(std::chrono::milliseconds synchronousBudget = std::chrono::milliseconds(20));

    void setClock(Clock clock) { m_clock = std::move(clock); }

    bool isSetup() const { return m_isSetup; }
    QString error() const { return m_error; }
    QStringList recoveryQuestions() const { return m_recoveryQuestions; }
    QString recoveredPassword() const { return m_recoveredPassword; }
    bool isUnlocked() const { return m_unlocked; }
    bool isBusy() const { return m_running > 0; }
    QVariantList entries() const;
    QVariantList files() const;
    const VaultDocument& document() const { return m_document; }
    // What the deriver made of document().passwords; null when there is no deriver or it failed.
    const std::shared_ptr<const DerivedView>& entriesView() const { return m_entriesView; }
    // Called on the worker, for every list of entries from the next operation on; it must only
    // read the list. Installed once by the screens, before or after start().
    void setEntriesDeriver(EntriesDeriver deriver) { m_entriesDeriver = std::move(deriver); }
    bool hasEntriesDeriver() const { return bool(m_entriesDeriver); }

    // Access screen. Started, not awaited: the outcome shows in the properties. A second
    // creation, unlock or recovery submitted while one runs is ignored.
    Q_INVOKABLE void onSetup(const QString& password, const QStringList& questions,
                             const QStringList& answers);
    Q_INVOKABLE void onLogin(const QString& password);
    Q_INVOKABLE void onRecover(const QStringList& answers);
    Q_INVOKABLE void onClearRecovered();
    Q_INVOKABLE void onLock();

    // Awaited operations. Each takes what runs with its outcome (`then`, on the thread of
    // `context`, only while `context` exists); it runs once, always after the call has returned.
    // An undefined QVariant outcome means the operation failed without an answer.
    template <typename T> using Then = std::function<void(T)>;
    void onImportBackup(const QString& text, QObject* context, Then<bool> accepted);
    void onSave(const QVariantList& entries, QObject* context, Then<bool> saved);
    void onSaveFiles(const QVariantList& files, QObject* context, Then<bool> saved);
    void onUnlockMasterPassword(const QString& code, QObject* context,
                                Then<QVariant> shown); // text, or null
    // When a recovery record with at least two questions exists, their answers seal it again
    // for the new password; answers left empty drop the record instead (see
    // changeMasterPassword in VaultOperations.h).
    void onChangeMasterPassword(const QString& code, const QString& oldPassword,
                                const QString& newPassword, const QStringList& recoveryAnswers,
                                QObject* context, Then<QVariant> result); // {ok, message}
    void onChangePin(const QString& oldCode, const QString& newCode, QObject* context,
                     Then<QVariant> result); // {ok, message}
    void exportBackup(QObject* context, Then<QVariant> text);
    // The same text as UTF-8 bytes, encoded on the worker.
    void exportBackupUtf8(QObject* context, Then<QVariant> bytes);
    // The stored questions whose answers onChangeMasterPassword takes (none, or two), read
    // from the stores now: a list of texts.
    void recoveryQuestionsToAnswer(QObject* context, Then<QVariant> questions);

    // The same operations for QML: the returned answer, owned by the caller, reports the
    // outcome.
    Q_INVOKABLE clavora::engine::VaultAnswer* onImportBackup(const QString& text);
    Q_INVOKABLE clavora::engine::VaultAnswer* onSave(const QVariantList& entries);
    Q_INVOKABLE clavora::engine::VaultAnswer* onSaveFiles(const QVariantList& files);
    Q_INVOKABLE clavora::engine::VaultAnswer* onUnlockMasterPassword(const QString& code);
    Q_INVOKABLE clavora::engine::VaultAnswer*
    onChangeMasterPassword(const QString& code, const QString& oldPassword,
                           const QString& newPassword, const QStringList& recoveryAnswers = {});
    Q_INVOKABLE clavora::engine::VaultAnswer* onChangePin(const QString& oldCode,
                                                          const QString& newCode);
    Q_INVOKABLE clavora::engine::VaultAnswer* exportBackup();
    Q_INVOKABLE clavora::engine::VaultAnswer* recoveryQuestionsToAnswer();
    Q_INVOKABLE QString backupFileName() const;

    // The same saves for C++ callers that already hold JSON records.
    void saveEntries(Json entries, QObject* context, Then<bool> saved);
    void saveFiles(Json files, QObject* context, Then<bool> saved);
    // Saves whose new list `change` makes on the worker; the change is not called when the save
    // is voided (a lock or a key change asked for after it).
    void changeEntries(ListChange change, QObject* context, Then<bool> saved);
    void changeFiles(ListChange change, QObject* context, Then<bool> saved);

signals:
    void isSetupChanged();
    void errorChanged();
    void recoveryQuestionsChanged();
    void recoveredPasswordChanged();
    void unlockedChanged();
    void entriesChanged();
    void filesChanged();
    void busyChanged();
    void startupFinished();

private:
    template <typename Job, typename Apply> void submit(Job job, Apply apply);
    void submitRequest(std::function<QVariant(RedundantStore&)> job, Continuation<QVariant> then);
    void submitExport(bool asUtf8, Continuation<QVariant> then);
    void saveDocument(bool replaceFiles, ListChange change, Continuation<bool> then);
    void applyStartup(const StartupOutcome& outcome);
    void setError(const QString& error);
    void setRecoveryQuestions(const QStringList& questions);
    void setIsSetup(bool isSetup);
    // `entriesView` belongs to the document's entries; with notifyEntries false it is ignored.
    void setDocument(VaultDocument document, std::shared_ptr<const DerivedView> entriesView,
                     bool notifyEntries, bool notifyFiles);
    void enterSession(OpenedVault opened);
    void healStores();
    // Called when an operation that changes the key (import, master-password change, lock) is
    // asked for: every save asked for before it and not yet started writes nothing.
    void voidQueuedSaves() { ++m_keyGeneration; }

    std::unique_ptr<RedundantStore> m_store;
    Clock m_clock;
    std::shared_ptr<VaultSession> m_session;
    VaultDocument m_document;
    std::shared_ptr<const DerivedView> m_entriesView;
    EntriesDeriver m_entriesDeriver;
    bool m_unlocked = false;
    bool m_isSetup = true;
    QString m_error;
    QStringList m_recoveryQuestions;
    QString m_recoveredPassword;
    int m_running = 0;
    bool m_accessOperationRunning = false;
    // Counts the operations that change the key; a save runs only under the count it was asked
    // under. Read on the worker.
    std::atomic<quint64> m_keyGeneration{0};
    // Declared last so that it is destroyed first: its destructor waits for the running job,
    // which may still use the store.
    QThreadPool m_worker;
};

} // namespace clavora::engine
