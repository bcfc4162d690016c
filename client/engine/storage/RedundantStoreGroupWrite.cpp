#include "EngineLogging.h"
#include "crypto/Sha256.h"
#include "storage/RedundantStore.h"
#include "storage/StoragePaths.h"
#include "storage/detail/StartBeside.h"
#include "storage/detail/UndoJournal.h"

#include <QFile>
#include <algorithm>
#include <future>

namespace clavora::engine {

using detail::UndoEntries;
using detail::UndoEntry;

namespace {

// From this length on, the last value of a group is recorded by reference when it can be.
constexpr qsizetype kReferencedLength = qsizetype(1) << 16;

} // namespace

Result<void> RedundantStore::writeItems(const QList<StoredItem>& items)
{
    return writeItems(SlowGroup{items, {}, {}, {}});
}

Result<void> RedundantStore::writeItems(const SlowGroup& group)
{
    const Hold hold(*this, StoreLock::Mode::Exclusive);
    if (!hold.taken())
        return hold.taken();
    if (auto recovered = recoverInterruptedWrite(); !recovered)
        return recovered;
    QStringList keys;
    for (const StoredItem& item : group.ready)
        keys.append(item.key);
    keys += group.madeKeys;
    if (keys.isEmpty())
        return {};
    const QString path = undoRecordPath(coordinationDirectory());
    if (path.isEmpty())
        return failure(noDataFolderError);

    enum class Stage { NothingWritten, ReadyWritten, ReadyFailed };
    struct Outcome {
        Stage stage = Stage::NothingWritten;
        Error error;
    };
    // What readers see now is what a rollback restores. Everything up to the ready items runs
    // beside `make`, so that sealing a document hides the cost of recording a vault-sized
    // previous value.
    auto prepare = [&]() -> Outcome {
        FoundValues found;
        UndoEntries undo;
        Source lastSource = Source::Local;
        for (const QString& key : keys) {
            auto previous = readItem(key, &lastSource);
            // Only the last, plain local-storage read fails: a local storage that cannot be
            // read serves no value to readers either, and the other stores carry the write.
            if (!previous)
                qCWarning(lcStorage).noquote()
                    << "Lecture localStorage impossible." << previous.error().message;
            const std::optional<QString> seen = previous ? previous.value() : std::nullopt;
            found.append(seen);
            undo.append({key, seen, {}});
        }
        if (group.check) {
            if (auto checked = group.check(found); !checked)
                return {Stage::NothingWritten, checked.error()};
        }
        // A large last value that the item store or the indexed database serves is recorded by
        // its digest. Those two stores replace a value whole, and drop one only once another
        // store holds the new value; so one of them keeps it until the last item's own write
        // has replaced it everywhere, when nothing is left to undo but the record itself.
        UndoEntry& last = undo.last();
        if (last.previous && last.previous->size() >= kReferencedLength &&
            lastSource != Source::Local && keys.count(last.key) == 1) {
            last.previousDigest = digestOf(last.key, *last.previous);
            last.previous.reset();
        }
        if (auto error = detail::writeUndoRecord(path, undo))
            return {Stage::NothingWritten,
                    failure(QStringLiteral("Enregistrement de l'état précédent impossible: %1")
                                .arg(*error))};
        if (auto saved = saveItems(group.ready); !saved)
            return {Stage::ReadyFailed, saved.error()};
        return {Stage::ReadyWritten, {}};
    };

    std::optional<Result<QList<StoredItem>>> made;
    Outcome prepared;
    if (group.make) {
        auto preparing = detail::startBeside(prepare);
        made = group.make();
        prepared = preparing.get();
    } else {
        prepared = prepare();
    }
    if (prepared.stage == Stage::NothingWritten)
        return prepared.error;
    if (prepared.stage == Stage::ReadyFailed) {
        rollBack();
        return prepared.error;
    }

    if (made && made->ok() &&
        !std::ranges::equal(made->value(), group.madeKeys, {}, &StoredItem::key))
        made = failure(QStringLiteral("Ecriture groupée: éléments autres que ceux annoncés"));
    if (made && !made->ok()) {
        rollBack();
        return made->error();
    }
    if (made) {
        // The digest of the last value, made beside its writes, for the next group that finds
        // it (see digestOf).
        std::future<QByteArray> digesting;
        const QList<StoredItem>& madeItems = made->value();
        if (!madeItems.isEmpty() && madeItems.last().value.size() >= kReferencedLength)
            digesting = detail::startBeside(
                [&last = madeItems.last()] { return sha256OfUtf8(last.value); });
        const Result<void> saved = saveItems(madeItems);
        if (digesting.valid())
            m_knownDigest =
                KnownDigest{madeItems.last().key, madeItems.last().value, digesting.get()};
        if (!saved) {
            rollBack();
            return saved;
        }
    }

    if (auto dropped = detail::removeUndoRecord(path); !dropped) {
        // A record left in place would undo this write at the next start; undo it now so that
        // what the caller is told matches what the stores will hold.
        rollBack();
        return dropped;
    }
    return {};
}

Result<void> RedundantStore::saveItems(const QList<StoredItem>& items)
{
    for (const StoredItem& item : items) {
        if (auto saved = saveItem(item.key, item.value); !saved)
            return saved;
    }
    return {};
}

QByteArray RedundantStore::digestOf(const QString& key, const QString& value) const
{
    // Comparing the texts costs a fraction of hashing one of them again.
    if (m_knownDigest && m_knownDigest->key == key && m_knownDigest->value == value)
        return m_knownDigest->digest;
    return sha256OfUtf8(value);
}

void RedundantStore::rollBack()
{
    if (auto undone = recoverInterruptedWrite(); !undone)
        qCCritical(lcStorage).noquote()
            << "Annulation de l'écriture groupée impossible, reprise au prochain démarrage."
            << undone.error().message;
}

QString RedundantStore::undoRecordPath(const QString& folder)
{
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + pendingWriteFileName;
}

bool RedundantStore::anyUndoRecord()
{
    const QStringList folders = coordinationDirectories();
    return folders.isEmpty() || std::ranges::any_of(folders, [](const QString& folder) {
               return QFile::exists(undoRecordPath(folder));
           });
}

} // namespace clavora::engine
