#pragma once

#include "CommandBridge.h"
#include "Result.h"
#include "storage/IndexedDatabase.h"
#include "storage/LocalStorage.h"
#include "storage/Records.h"
#include "storage/StoreLock.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace clavora::engine {

// Writes every item to three independent stores (local storage, the host's item store, the
// indexed database) and reads it back from the first that has it, in that fixed order: item
// store, indexed database, local pieces (vault item only), plain local storage. Losing one or
// two stores loses nothing.
//
// Group writes are protected by a write-ahead undo record, so that an interrupted or failed
// group can be rolled back to the values it found. Several running instances share the stores:
// every write holds the stores' lock (StoreLock) exclusively and every read holds it shared, so
// that no reader sees half a group and an undo record is only ever replayed once its writer is
// gone. Not thread-safe: one caller at a time (a slow group write does its reads and first
// writes on a thread of its own while the caller makes the last values).
//
// The definitions are split by job, one file each; the private part below names them.
class RedundantStore {
public:
    // The values that readers see under some keys, in the order of the keys.
    using FoundValues = QList<std::optional<QString>>;

    // A protected write whose last values take time to make, such as a document to seal:
    // the items `ready` and then those `make` yields for `madeKeys`, in that order.
    struct SlowGroup {
        QList<StoredItem> ready;
        QStringList madeKeys;
        // Sees the values found under all the keys before anything is written; when it fails,
        // nothing is written.
        std::function<Result<void>(const FoundValues& found)> check;
        // Runs on the calling thread while, on another, the values are found and checked, the
        // undo record is written and the ready items are saved.
        std::function<Result<QList<StoredItem>>()> make;
    };

    // Pieces of the vault item in local storage, in UTF-16 code units.
    static constexpr qsizetype pieceLength = 150000;
    // Longer items other than the vault item are not kept in local storage.
    static constexpr qsizetype localItemLimit = 500000;
    // The undo record of a protected write in progress, in coordinationDirectory().
    static inline const QString pendingWriteFileName = QStringLiteral("pending-write.json");
    // The stores' lock, in coordinationDirectory().
    static inline const QString lockFileName = QStringLiteral("stores.lock");
    // How long an operation waits for another instance to let go of the stores.
    static constexpr std::chrono::milliseconds defaultLockPatience{30000};

    // `indexed` may be null: no indexed database on this platform.
    RedundantStore(std::shared_ptr<LocalStorage> local, clavora::host::InvokeHost invokeHost,
                   std::shared_ptr<IndexedDatabase> indexed);
    // The real local storage and indexed database in webDataDirectory(). Never null: a store
    // that cannot be opened is replaced by one that fails every call, and the others serve.
    static std::unique_ptr<RedundantStore> openDefault(clavora::host::InvokeHost invokeHost);
    ~RedundantStore();

    void setLockPatience(std::chrono::milliseconds patience) { m_lockPatience = patience; }

    // Fails with "Echec total de sauvegarde pour {key}" when no store holds the value after.
    [[nodiscard]] Result<void> saveItem(const QString& key, const QString& value);
    // Fails only when the last, plain local-storage read fails.
    [[nodiscard]] Result<std::optional<QString>> readItem(const QString& key);
    // True when the vault item, its salt and its IV are present (an empty text counts).
    [[nodiscard]] Result<bool> vaultExists();
    // Several items read as one record: no write of another instance comes between them.
    [[nodiscard]] Result<FoundValues> readItems(const QStringList& keys);

    // A record only when every item is present and non-empty (and the questions decode).
    [[nodiscard]] Result<std::optional<VaultRecord>> readVaultRecord();
    [[nodiscard]] Result<std::optional<RecoveryRecord>> readRecoveryRecord();
    [[nodiscard]] Result<std::optional<MasterSecretRecord>> readMasterSecret();
    // Protected writes of one record (see writeItems), in the order of the *Items() lists.
    [[nodiscard]] Result<void> writeVaultRecord(const VaultRecord& record);
    [[nodiscard]] Result<void> writeRecoveryRecord(const RecoveryRecord& record);
    [[nodiscard]] Result<void> writeMasterSecret(const MasterSecretRecord& record);

    // The items of each record write, in writing order: salt, iv, data; data, salt, iv,
    // questions (compact JSON, non-ASCII unescaped); secret, iv.
    static QList<StoredItem> vaultRecordItems(const VaultRecord& record);
    static QList<StoredItem> recoveryRecordItems(const RecoveryRecord& record);
    static QList<StoredItem> masterSecretItems(const MasterSecretRecord& record);

    // One protected write of several items in the given order, each a saveItem; the first
    // total failure ends it. The values found before are recorded first; a failure rolls them
    // back at once, and a crash is rolled back by the next recoverInterruptedWrite().
    [[nodiscard]] Result<void> writeItems(const QList<StoredItem>& items);
    // The same for a slow group. Should `make` fail or yield other keys than `madeKeys`, the
    // ready items written meanwhile are rolled back.
    [[nodiscard]] Result<void> writeItems(const SlowGroup& group);
    // Restores the values recorded by an unfinished protected write whose writer is gone, then
    // drops the record. Keeps the record and fails when a value cannot be restored, or when a
    // store's read fails where the recorded value might be. Call at start-up: it also removes
    // the temporary files of writes that a crash cut short.
    [[nodiscard]] Result<void> recoverInterruptedWrite();
    // Gives every store that lacks one of the items that item; never overwrites a value that a
    // store holds. For use after a successful unlock, with the items just read.
    void healMissingItems(const QList<StoredItem>& items);

private:
    // A hold on the stores' lock for the span of one operation; nested holds share the
    // outermost one.
    class Hold {
    public:
        Hold(RedundantStore& store, StoreLock::Mode mode);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        const Result<void>& taken() const { return m_taken; }
        bool outermost() const { return m_store.m_holdDepth == 1; }

    private:
        RedundantStore& m_store;
        Result<void> m_taken;
    };
    enum class LocalWrite { Stored, Dropped, Failed };
    // Where a read found its value.
    enum class Source { Host, Indexed, Local };
    enum class DigestRestore { Restored, Superseded, Failed };

    // Items and their read precedence, the lock held (RedundantStore.cpp); records are read and
    // written in RedundantStoreRecords.cpp.
    Result<std::optional<QString>> readItem(const QString& key, Source* source);

    // Group writes and their undo record (RedundantStoreGroupWrite.cpp).
    // Saves items in order, each a saveItem; the first total failure ends it.
    Result<void> saveItems(const QList<StoredItem>& items);
    // After a failed protected write: undoes it now, or leaves it to the next start.
    void rollBack();
    // The SHA-256 digest of the value's UTF-8 form, taken from m_knownDigest when it is of that
    // very value.
    QByteArray digestOf(const QString& key, const QString& value) const;
    // The undo record's path in a coordination folder; empty for none.
    static QString undoRecordPath(const QString& folder);
    // Whether an undo record lies in any coordination folder (or none can be looked at).
    static bool anyUndoRecord();

    // Recovery (RedundantStoreRecovery.cpp).
    // Looks in every store for the value with the digest and puts it back in the others; when
    // no store holds it any more, the value readers see now is kept and given to the others.
    DigestRestore restoreByDigest(const QString& key, const QByteArray& digest);
    // Replays the undo record at the path, if there is one.
    Result<void> recoverFrom(const QString& path);
    // Writes the value to the stores whose holding (item store, indexed database, local
    // storage) differs; false when one of them may still serve another value.
    bool fillStores(const QString& key, const QString& value,
                    const std::optional<QString> (&held)[3]);

    // Removes a key from all three stores; false when one of them may still hold it
    // (RedundantStoreHealing.cpp).
    bool removeEverywhere(const QString& key);

    // Local storage legs, synchronous (RedundantStoreLocalLeg.cpp).
    LocalWrite saveLocalItem(const QString& key, const QString& value);
    bool saveVaultPieces(const QString& value);
    bool clearVaultPieces();
    // A failed read of the pieces sets `failed`, when given, and yields none.
    std::optional<QString> readVaultPieces(bool* failed = nullptr);
    bool vaultPiecesPresent();
    // Item store legs (RedundantStoreItemStoreLeg.cpp).
    bool saveHostItem(const QString& key, const QString& value);
    // A rejected or unexpected answer sets `failed`, when given, and yields none.
    std::optional<QString> readHostItem(const QString& key, bool* failed = nullptr);
    // True only when the item store answers that it holds nothing under the key: a failed read
    // is no proof of absence (it is logged).
    bool hostLacks(const QString& key);
    bool removeHostItem(const QString& key);
    // Indexed database legs (RedundantStoreIndexedLeg.cpp).
    Result<IndexedDatabase*> openItemDatabase();
    Result<void> saveIndexedItem(const QString& key, const QString& value);
    Result<std::optional<QString>> readIndexedItem(const QString& key);
    bool removeIndexedItem(const QString& key);

    std::shared_ptr<LocalStorage> m_local;
    clavora::host::InvokeHost m_invokeHost;
    std::shared_ptr<IndexedDatabase> m_indexed;
    std::unique_ptr<StoreLock> m_lock;
    int m_holdDepth = 0;
    std::chrono::milliseconds m_lockPatience = defaultLockPatience;
    // The digest of the last large value that a slow group wrote (or tried to), kept with the
    // value: the next save finds that value as the one it replaces, and a digest is a fact about
    // a text, whichever store holds it now. The value is a stored text, so no secret.
    struct KnownDigest {
        QString key;
        QString value;
        QByteArray digest;
    };
    std::optional<KnownDigest> m_knownDigest;
};

} // namespace clavora::engine
