/*
 * Removes a key from the local, host and indexed stores together, and copies given items into
 * whichever of the three lacks them. Healing works under the exclusive lock and writes nothing
 * while an undo record exists. It only fills gaps: a store found to hold a value for a key, even a
 * different one, is left as it is.
 */
#include "EngineLogging.h"
#include "storage/RedundantStore.h"
#include "storage/StorageKeys.h"

namespace clavora::engine {

bool RedundantStore::removeEverywhere(const QString& key)
{
    bool localRemoved = true;
    if (key == keys::vaultData) {
        localRemoved = clearVaultPieces();
    } else if (auto removed = m_local->removeItem(key); !removed) {
        qCWarning(lcStorage).noquote()
            << "Suppression localStorage impossible." << removed.error().message;
        localRemoved = false;
    }
    // Both removals run before the results are combined, because chaining the calls with && would
    // skip the later stores after one failure. recoverFrom keeps its undo record when this returns
    // false.
    const bool hostRemoved = removeHostItem(key);
    const bool indexedRemoved = removeIndexedItem(key);
    return localRemoved && hostRemoved && indexedRemoved;
}

void RedundantStore::healMissingItems(const QList<StoredItem>& items)
{
    const Hold hold(*this, StoreLock::Mode::Exclusive);
    if (!hold.taken())
        return;
    // Until an interrupted write is undone, what readers see is not settled.
    if (anyUndoRecord()) {
        qCWarning(lcStorage) << "Réparation des stockages différée: écriture interrompue en "
                                "attente.";
        return;
    }

    for (const StoredItem& item : items) {
        // Stays true when the read fails: an unreadable store may still hold a value, and healing
        // must not write over it.
        bool localHas = true;
        if (item.key == keys::vaultData) {
            localHas = vaultPiecesPresent();
        } else if (auto held = m_local->getItem(item.key)) {
            localHas = held.value().has_value();
        } else {
            qCWarning(lcStorage).noquote()
                << "Lecture localStorage impossible." << held.error().message;
        }
        // A non-vault value longer than localItemLimit comes back as Dropped, not Stored, so it is
        // not reported as filled in.
        if (!localHas && saveLocalItem(item.key, item.value) == LocalWrite::Stored)
            qCInfo(lcStorage).noquote() << "localStorage complété:" << item.key;

        // The item store answers only with whole values.
        if (hostLacks(item.key) && saveHostItem(item.key, item.value))
            qCInfo(lcStorage).noquote() << "Stockage de l'hôte complété:" << item.key;

        if (m_indexed) {
            auto holds = m_indexed->holdsText(item.key);
            if (!holds) {
                qCWarning(lcStorage).noquote() << "IndexedDB read failed." << holds.error().message;
            } else if (!holds.value()) {
                if (auto saved = saveIndexedItem(item.key, item.value); !saved)
                    qCWarning(lcStorage).noquote()
                        << "IndexedDB save failed." << saved.error().message;
                else
                    qCInfo(lcStorage).noquote() << "IndexedDB complété:" << item.key;
            }
        }
    }
}

} // namespace clavora::engine
