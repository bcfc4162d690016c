#include "EngineLogging.h"
#include "ItemStore.h"
#include "crypto/Sha256.h"
#include "storage/RedundantStore.h"
#include "storage/StorageKeys.h"
#include "storage/StoragePaths.h"
#include "storage/detail/UndoJournal.h"

#include <QFile>

namespace clavora::engine {

Result<void> RedundantStore::recoverInterruptedWrite()
{
    // Every writer holds the lock for as long as its record exists: once it is ours, a record
    // left behind belongs to a writer that is gone (or that gave up and left it for this).
    const Hold hold(*this, StoreLock::Mode::Exclusive);
    if (!hold.taken())
        return hold.taken();
    const QStringList folders = coordinationDirectories();
    if (folders.isEmpty())
        return failure(noDataFolderError);
    if (hold.outermost()) {
        // Nothing can be half-written now; what a crash left half-written goes.
        if (const int removed = clavora::host::ItemStore::removeUnfinishedSaves())
            qCInfo(lcStorage) << "Fichiers temporaires abandonnés supprimés:" << removed;
        for (const QString& folder : folders)
            detail::removeUnfinishedUndoRecords(undoRecordPath(folder));
    }
    for (const QString& folder : folders) {
        if (auto recovered = recoverFrom(undoRecordPath(folder)); !recovered)
            return recovered;
    }
    return {};
}

Result<void> RedundantStore::recoverFrom(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("Lecture de l'écriture interrompue impossible: %1")
                           .arg(file.errorString()));
    const auto entries = detail::parseUndoRecord(file.readAll());
    file.close();

    if (!entries) {
        // Only damage from outside makes it unreadable (it is replaced atomically). Keeping it
        // would block every later write, so it is set aside for inspection.
        if (auto setAside = detail::setUndoRecordAside(path); !setAside)
            return setAside;
        qCCritical(lcStorage) << "Ecriture interrompue illisible, mise de côté; rien n'est "
                                 "restauré.";
        return {};
    }

    auto restoring = entries->crbegin();
    if (!entries->isEmpty() && !entries->last().previousDigest.isEmpty()) {
        const detail::UndoEntry& last = entries->last();
        switch (restoreByDigest(last.key, last.previousDigest)) {
        case DigestRestore::Restored:
            ++restoring;
            break;
        case DigestRestore::Superseded:
            // Gone from every store, the value was replaced everywhere: the write had reached
            // its last item in all of them and only its record was left. It stands.
            qCWarning(lcStorage) << "Ecriture interrompue trouvée achevée: elle est conservée.";
            return detail::removeUndoRecord(path);
        case DigestRestore::Failed:
            return failure(
                QStringLiteral("Restauration de %1 impossible, reprise au prochain démarrage")
                    .arg(last.key));
        }
    }

    qCWarning(lcStorage) << "Ecriture interrompue trouvée: restauration des valeurs précédentes.";
    // Every key is restored even when one fails, so that one stubborn key does not leave the
    // others at their new values; the record stays until all of them are restored.
    std::optional<Error> firstFailure;
    for (auto it = restoring; it != entries->crend(); ++it) {
        const QString& key = it->key;
        const std::optional<QString>& previous = it->previous;
        if (previous) {
            if (auto restored = saveItem(key, *previous); !restored && !firstFailure)
                firstFailure = restored.error();
        } else if (!removeEverywhere(key) && !firstFailure) {
            firstFailure = failure(
                QStringLiteral("Suppression de %1 impossible lors de la restauration").arg(key));
        }
    }
    if (firstFailure)
        return *firstFailure;
    return detail::removeUndoRecord(path);
}

RedundantStore::DigestRestore RedundantStore::restoreByDigest(const QString& key,
                                                              const QByteArray& digest)
{
    // What each store holds now; none of them is written before the value is found.
    std::optional<QString> held[3];
    bool readFailed = false;
    held[0] = readHostItem(key, &readFailed);
    if (auto indexed = readIndexedItem(key); indexed) {
        held[1] = indexed.value();
    } else if (m_indexed) {
        qCWarning(lcStorage).noquote() << "IndexedDB read failed." << indexed.error().message;
        readFailed = true;
    }
    if (key == keys::vaultData) {
        held[2] = readVaultPieces(&readFailed);
    } else if (auto local = m_local->getItem(key); local) {
        held[2] = local.value();
    } else {
        readFailed = true;
    }

    for (const auto& candidate : held) {
        if (candidate && sha256OfUtf8(*candidate) == digest)
            return fillStores(key, *candidate, held) ? DigestRestore::Restored
                                                     : DigestRestore::Failed;
    }
    // A store that could not be read may be the one still holding the value: deciding now
    // could write a newer value over the only copy of it. Try again later.
    if (readFailed)
        return DigestRestore::Failed;
    // Replaced everywhere. Stores that missed the new value get it, as far as they take it.
    auto current = readItem(key);
    if (!current || !current.value())
        return DigestRestore::Failed;
    (void)fillStores(key, *current.value(), held);
    return DigestRestore::Superseded;
}

bool RedundantStore::fillStores(const QString& key, const QString& value,
                                const std::optional<QString> (&held)[3])
{
    // A store that holds the value already is left alone: it may be the only one that does.
    // One that cannot take it must not keep serving another value instead.
    bool settled = true;
    if (held[0] != value && !saveHostItem(key, value))
        settled = removeHostItem(key) && settled;
    if (held[1] != value && m_indexed) {
        if (auto saved = saveIndexedItem(key, value); !saved) {
            qCWarning(lcStorage).noquote() << "IndexedDB save failed." << saved.error().message;
            settled = removeIndexedItem(key) && settled;
        }
    }
    // A failed local write leaves nothing under the key.
    if (held[2] != value)
        (void)saveLocalItem(key, value);
    return settled;
}

} // namespace clavora::engine
