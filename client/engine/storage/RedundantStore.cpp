#include "storage/RedundantStore.h"

#include "EngineLogging.h"
#include "FileIo.h"
#include "ItemStore.h"
#include "crypto/Base64.h"
#include "crypto/Sha256.h"
#include "storage/SqliteIndexedDatabase.h"
#include "storage/SqliteLocalStorage.h"
#include "storage/StorageKeys.h"
#include "storage/StoragePaths.h"
#include "text/Json.h"
#include "text/Utf8.h"
#include "text/detail/JsonEscape.h"

#include <QFile>
#include <QMap>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <future>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace clavora::engine {

namespace commands = clavora::host::commands;
using clavora::host::HostReply;

namespace {

const QString kNoIndexedDatabase = QStringLiteral("IndexedDB indisponible");
const QString kNoDataFolder = QStringLiteral("Dossier des données web introuvable");
const QString kHostSaveFailed = QStringLiteral("Sauvegarde du fichier hôte impossible.");
const QString kHostReadFailed =
    QStringLiteral("Stockage de l'hôte indisponible (read_storage_item).");
const QString kHostRemoveFailed =
    QStringLiteral("Suppression du fichier hôte impossible (remove_storage_item).");

// Stands in for a local storage that could not be opened: every call fails with the cause.
class UnavailableLocalStorage final : public LocalStorage {
public:
    explicit UnavailableLocalStorage(QString cause) : m_cause(std::move(cause)) {}

    Result<std::optional<QString>> getItem(const QString&) override { return failure(m_cause); }
    Result<void> setItem(const QString&, const QString&) override { return failure(m_cause); }
    Result<void> removeItem(const QString&) override { return failure(m_cause); }
    Result<qsizetype> length() override { return failure(m_cause); }
    Result<std::optional<QString>> key(qsizetype) override { return failure(m_cause); }

private:
    QString m_cause;
};

QString pendingWritePath(const QString& folder)
{
    return folder.isEmpty() ? QString()
                            : folder + QLatin1Char('/') + RedundantStore::pendingWriteFileName;
}

QString pendingWritePath()
{
    return pendingWritePath(coordinationDirectory());
}

bool anyPendingWrite()
{
    const QStringList folders = coordinationDirectories();
    return folders.isEmpty() || std::ranges::any_of(folders, [](const QString& folder) {
               return QFile::exists(pendingWritePath(folder));
           });
}

std::filesystem::path nativePath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

// Makes a removal or rename in the folder durable; losing this only delays it, so no report.
void syncFolderOf(const QString& path)
{
#ifndef _WIN32
    const QByteArray folder = QFile::encodeName(path.left(path.lastIndexOf(QLatin1Char('/'))));
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(path);
#endif
}

// The cause of a host reply that is not the expected `true`; never the value it carried.
QString replyCause(const HostReply& reply)
{
    if (!reply.ok)
        return reply.value.toString();
    return QStringLiteral("réponse inattendue de l'hôte");
}

HostReply callHost(const clavora::host::InvokeHost& invokeHost, const QString& command,
                   const clavora::host::HostArguments& arguments)
{
    if (!invokeHost)
        return HostReply::rejection(QStringLiteral("Hôte indisponible"));
    return invokeHost(command, arguments);
}

// One key of an undo record: the value readers saw before the write, or, for a large last item
// that the item store or the indexed database held, only the digest of that value, which
// recovery looks for in the stores.
struct UndoEntry {
    QString key;
    std::optional<QString> previous;
    QByteArray previousDigest; // empty unless the value is kept by reference
};
using UndoEntries = QList<UndoEntry>;

// From this length on, the last value of a group is recorded by reference when it can be.
constexpr qsizetype kReferencedLength = qsizetype(1) << 16;
// From this length on, the indexed database prepares its write beside the other legs.
constexpr qsizetype kPreparedBesideLength = qsizetype(1) << 16;

// Whether a store's answer is a value other than `value`.
bool servesOther(const std::optional<QString>& held, const QString& value)
{
    return held && *held != value;
}

// Runs the task on a thread of its own, or, when no thread can be had, on the calling thread
// once its result is asked for.
template <typename Task> auto startBeside(Task task)
{
    try {
        return std::async(std::launch::async, task);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, std::move(task));
    }
}

// A JSON string of the text, converted to UTF-8 a slice at a time so that a multi-megabyte
// value is never copied whole. An unpaired surrogate becomes U+FFFD, as in every JSON text of
// the engine.
void writeJsonString(clavora::host::AtomicFileWriter& file, QStringView text)
{
    file.write("\"");
    forEachUtf8Slice(text, [&file](QByteArrayView utf8) {
        detail::appendEscaped(std::string_view(utf8.data(), size_t(utf8.size())),
                              [&file](const char* bytes, size_t size) {
                                  file.write(QByteArrayView(bytes, qsizetype(size)));
                              });
        return true;
    });
    file.write("\"");
}

// The undo record, [{"key":…,"previous":text or null} or {"key":…,"previousSha256":Base64},…]
// in compact JSON, replaced atomically and flushed. The writer keeps its first error, which
// commit() reports.
std::optional<QString> writeUndoRecord(const QString& path, const UndoEntries& entries)
{
    clavora::host::AtomicFileWriter file(nativePath(path));
    file.write("[");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const UndoEntry& entry = entries[i];
        file.write(i == 0 ? "{\"key\":" : ",{\"key\":");
        writeJsonString(file, entry.key);
        if (!entry.previousDigest.isEmpty()) {
            file.write(",\"previousSha256\":\"");
            file.write(entry.previousDigest.toBase64());
            file.write("\"");
        } else if (entry.previous) {
            file.write(",\"previous\":");
            writeJsonString(file, *entry.previous);
        } else {
            file.write(",\"previous\":null");
        }
        file.write("}");
    }
    file.write("]");
    return file.commit();
}

// Parses an undo record (see writeUndoRecord); only its last entry may hold a digest.
std::optional<UndoEntries> parsePendingWrite(const QByteArray& bytes)
{
    const auto document =
        parseJson(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    if (!document || !document->is_array())
        return std::nullopt;
    UndoEntries entries;
    for (const Json& entry : *document) {
        if (!entry.is_object() || (!entries.isEmpty() && !entries.last().previousDigest.isEmpty()))
            return std::nullopt;
        const auto key = entry.find("key");
        if (key == entry.end() || !key->is_string())
            return std::nullopt;
        const auto previous = entry.find("previous");
        const auto digest = entry.find("previousSha256");
        if (previous != entry.end() && (previous->is_string() || previous->is_null())) {
            entries.append(
                {jsonString(*key),
                 previous->is_string() ? std::optional(jsonString(*previous)) : std::nullopt,
                 {}});
        } else if (digest != entry.end() && digest->is_string()) {
            const auto bytes = fromBase64(digest->get_ref<const std::string&>());
            if (!bytes || bytes->size() != 32)
                return std::nullopt;
            entries.append({jsonString(*key), std::nullopt, *bytes});
        } else {
            return std::nullopt;
        }
    }
    return entries;
}

} // namespace

class RedundantStore::Hold {
public:
    Hold(RedundantStore& store, StoreLock::Mode mode) : m_store(store)
    {
        if (m_store.m_holdDepth++ > 0) {
            // Shares the outer hold: an exclusive one, or a shared one for another read.
            Q_ASSERT(mode == StoreLock::Mode::Shared || !m_store.m_lock ||
                     m_store.m_lock->mode() == StoreLock::Mode::Exclusive);
            return;
        }
        const QString folder = coordinationDirectory();
        if (folder.isEmpty()) {
            // No folder that another instance could share either.
            qCWarning(lcStorage) << "Verrou des stockages sans dossier: opération non "
                                    "coordonnée.";
            return;
        }
        m_store.m_lock = std::make_unique<StoreLock>(folder + QLatin1Char('/') + lockFileName);
        m_taken = m_store.m_lock->acquire(mode, m_store.m_lockPatience);
        if (!m_taken)
            qCWarning(lcStorage).noquote() << m_taken.error().message;
    }
    ~Hold()
    {
        if (--m_store.m_holdDepth == 0)
            m_store.m_lock.reset();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    const Result<void>& taken() const { return m_taken; }
    bool outermost() const { return m_store.m_holdDepth == 1; }

private:
    RedundantStore& m_store;
    Result<void> m_taken;
};

RedundantStore::~RedundantStore() = default;

RedundantStore::RedundantStore(std::shared_ptr<LocalStorage> local,
                               clavora::host::InvokeHost invokeHost,
                               std::shared_ptr<IndexedDatabase> indexed)
    : m_local(std::move(local)), m_invokeHost(std::move(invokeHost)), m_indexed(std::move(indexed))
{
    if (!m_local)
        m_local = std::make_shared<UnavailableLocalStorage>(
            QStringLiteral("Stockage local indisponible"));
}

std::unique_ptr<RedundantStore> RedundantStore::openDefault(clavora::host::InvokeHost invokeHost)
{
    const QString folder = webDataDirectory();
    if (folder.isEmpty()) {
        qCCritical(lcStorage).noquote() << kNoDataFolder;
        return std::make_unique<RedundantStore>(
            std::make_shared<UnavailableLocalStorage>(kNoDataFolder), std::move(invokeHost),
            nullptr);
    }
    std::shared_ptr<LocalStorage> local;
    auto opened =
        SqliteLocalStorage::open(folder + QLatin1Char('/') + SqliteLocalStorage::fileName);
    if (opened) {
        local = std::move(opened).value();
    } else {
        qCCritical(lcStorage).noquote()
            << "Ouverture du stockage local impossible." << opened.error().message;
        local = std::make_shared<UnavailableLocalStorage>(opened.error().message);
    }
    auto indexed = std::make_shared<SqliteIndexedDatabase>(folder + QLatin1Char('/') +
                                                           SqliteIndexedDatabase::fileName);
    return std::make_unique<RedundantStore>(std::move(local), std::move(invokeHost),
                                            std::move(indexed));
}

// ---- Items -------------------------------------------------------------------------------

Result<void> RedundantStore::saveItem(const QString& key, const QString& value)
{
    const Hold hold(*this, StoreLock::Mode::Exclusive);
    if (!hold.taken())
        return hold.taken();
    // The legs run one after the other, local storage, item store, IndexedDB, so that a crash
    // can only leave a prefix of them done. What the indexed database does for a large value
    // before its commit (converting it, building the transaction) is seen by no reader and no
    // crash: that is done beside the first two legs.
    std::future<std::unique_ptr<IndexedDatabase::PreparedPut>> preparing;
    if (m_indexed && value.size() >= kPreparedBesideLength)
        preparing = startBeside([this, &key, &value] { return m_indexed->preparePut(key, value); });
    // An empty vault item is kept as one empty piece, which reads back as absent.
    const bool localHolds = saveLocalItem(key, value) == LocalWrite::Stored &&
                            !(key == keys::vaultData && value.isEmpty());
    const bool hostHolds = saveHostItem(key, value);
    const Result<void> indexed =
        preparing.valid() ? preparing.get()->commit() : saveIndexedItem(key, value);
    if (!indexed)
        qCWarning(lcStorage).noquote() << "IndexedDB save failed." << indexed.error().message;

    if (!localHolds && !hostHolds && !indexed.ok())
        return failure(QStringLiteral("Echec total de sauvegarde pour %1").arg(key));

    // A store that did not take the new value must not keep serving its older one ahead of a
    // store that did: drop it there. After a total failure the older values stay, since they
    // are then the best there is. Should the drop fail too while the store still serves another
    // value, readers would not get this one back: the write has not been done.
    const bool hostStale =
        !hostHolds && !removeHostItem(key) && servesOther(readHostItem(key), value);
    bool indexedStale = false;
    if (!indexed && m_indexed && !removeIndexedItem(key)) {
        const auto held = readIndexedItem(key);
        indexedStale = held && servesOther(held.value(), value);
    }
    // The item store is read first; IndexedDB comes before local storage only.
    if (hostStale || (indexedStale && !hostHolds))
        return failure(
            QStringLiteral("Sauvegarde de %1 masquée par une valeur plus ancienne").arg(key));
    return {};
}

Result<std::optional<QString>> RedundantStore::readItem(const QString& key)
{
    const Hold hold(*this, StoreLock::Mode::Shared);
    if (!hold.taken())
        return hold.taken().error();
    return readItem(key, nullptr);
}

Result<RedundantStore::FoundValues> RedundantStore::readItems(const QStringList& keys)
{
    const Hold hold(*this, StoreLock::Mode::Shared);
    if (!hold.taken())
        return hold.taken().error();
    FoundValues found;
    for (const QString& key : keys) {
        auto item = readItem(key, nullptr);
        if (!item)
            return item.error();
        found.append(std::move(item).value());
    }
    return found;
}

Result<std::optional<QString>> RedundantStore::readItem(const QString& key, Source* source)
{
    Source ignored;
    Source& from = source ? *source : ignored;
    from = Source::Host;
    if (auto hosted = readHostItem(key))
        return hosted;

    from = Source::Indexed;
    auto indexed = readIndexedItem(key);
    if (!indexed)
        qCWarning(lcStorage).noquote() << "IndexedDB read failed." << indexed.error().message;
    else if (indexed.value())
        return indexed;

    from = Source::Local;
    if (key == keys::vaultData) {
        if (auto pieces = readVaultPieces())
            return pieces;
    }
    return m_local->getItem(key);
}

Result<bool> RedundantStore::vaultExists()
{
    const Hold hold(*this, StoreLock::Mode::Shared);
    if (!hold.taken())
        return hold.taken().error();
    for (const QString& key : {keys::vaultData, keys::vaultSalt, keys::vaultIv}) {
        auto item = readItem(key);
        if (!item)
            return item.error();
        if (!item.value())
            return false;
    }
    return true;
}

// ---- Grouped reads -----------------------------------------------------------------------

namespace {

// Reads every key in order; none when one of them is absent or empty.
Result<std::optional<QStringList>> readAllNonEmpty(RedundantStore& store, const QStringList& keys)
{
    auto found = store.readItems(keys);
    if (!found)
        return found.error();
    QStringList values;
    bool complete = true;
    for (const std::optional<QString>& item : found.value()) {
        if (!item || item->isEmpty())
            complete = false;
        else
            values.append(*item);
    }
    if (!complete)
        return std::optional<QStringList>();
    return std::optional<QStringList>(std::move(values));
}

QString compactJson(const Json& value)
{
    return QString::fromStdString(toCompactJson(value));
}

} // namespace

Result<std::optional<VaultRecord>> RedundantStore::readVaultRecord()
{
    auto values = readAllNonEmpty(*this, {keys::vaultData, keys::vaultSalt, keys::vaultIv});
    if (!values)
        return values.error();
    if (!values.value())
        return std::optional<VaultRecord>();
    const QStringList& v = *values.value();
    return std::optional<VaultRecord>(VaultRecord{v[0], v[1], v[2]});
}

Result<std::optional<RecoveryRecord>> RedundantStore::readRecoveryRecord()
{
    auto values = readAllNonEmpty(
        *this, {keys::recoveryData, keys::recoverySalt, keys::recoveryIv, keys::recoveryQuestions});
    if (!values)
        return values.error();
    if (!values.value())
        return std::optional<RecoveryRecord>();
    const QStringList& v = *values.value();
    const QByteArray questionsText = v[3].toUtf8();
    auto questions = parseJson(
        std::string_view(questionsText.constData(), static_cast<size_t>(questionsText.size())));
    if (!questions)
        return std::optional<RecoveryRecord>();
    return std::optional<RecoveryRecord>(RecoveryRecord{v[0], v[1], v[2], std::move(*questions)});
}

Result<std::optional<MasterSecretRecord>> RedundantStore::readMasterSecret()
{
    auto values = readAllNonEmpty(*this, {keys::masterSecret, keys::masterSecretIv});
    if (!values)
        return values.error();
    if (!values.value())
        return std::optional<MasterSecretRecord>();
    const QStringList& v = *values.value();
    return std::optional<MasterSecretRecord>(MasterSecretRecord{v[0], v[1]});
}

// ---- Grouped writes ----------------------------------------------------------------------

QList<StoredItem> RedundantStore::vaultRecordItems(const VaultRecord& record)
{
    return {{keys::vaultSalt, record.salt},
            {keys::vaultIv, record.iv},
            {keys::vaultData, record.encryptedData}};
}

QList<StoredItem> RedundantStore::recoveryRecordItems(const RecoveryRecord& record)
{
    return {{keys::recoveryData, record.encryptedData},
            {keys::recoverySalt, record.salt},
            {keys::recoveryIv, record.iv},
            {keys::recoveryQuestions, compactJson(record.questions)}};
}

QList<StoredItem> RedundantStore::masterSecretItems(const MasterSecretRecord& record)
{
    return {{keys::masterSecret, record.encryptedPassword}, {keys::masterSecretIv, record.iv}};
}

Result<void> RedundantStore::writeVaultRecord(const VaultRecord& record)
{
    return writeItems(vaultRecordItems(record));
}

Result<void> RedundantStore::writeRecoveryRecord(const RecoveryRecord& record)
{
    return writeItems(recoveryRecordItems(record));
}

Result<void> RedundantStore::writeMasterSecret(const MasterSecretRecord& record)
{
    return writeItems(masterSecretItems(record));
}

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
    const QString path = pendingWritePath();
    if (path.isEmpty())
        return failure(kNoDataFolder);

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
        if (auto error = writeUndoRecord(path, undo))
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
        auto preparing = startBeside(prepare);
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
            digesting =
                startBeside([&last = madeItems.last()] { return sha256OfUtf8(last.value); });
        const Result<void> saved = saveItems(madeItems);
        if (digesting.valid())
            m_knownDigest =
                KnownDigest{madeItems.last().key, madeItems.last().value, digesting.get()};
        if (!saved) {
            rollBack();
            return saved;
        }
    }

    if (auto dropped = dropPendingWrite(path); !dropped) {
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

Result<void> RedundantStore::recoverInterruptedWrite()
{
    // Every writer holds the lock for as long as its record exists: once it is ours, a record
    // left behind belongs to a writer that is gone (or that gave up and left it for this).
    const Hold hold(*this, StoreLock::Mode::Exclusive);
    if (!hold.taken())
        return hold.taken();
    const QStringList folders = coordinationDirectories();
    if (folders.isEmpty())
        return failure(kNoDataFolder);
    if (hold.outermost()) {
        // Nothing can be half-written now; what a crash left half-written goes.
        if (const int removed = clavora::host::ItemStore::removeUnfinishedSaves())
            qCInfo(lcStorage) << "Fichiers temporaires abandonnés supprimés:" << removed;
        for (const QString& folder : folders)
            (void)clavora::host::removeAbandonedTemporaries(nativePath(folder),
                                                            pendingWriteFileName);
    }
    for (const QString& folder : folders) {
        if (auto recovered = recoverFrom(pendingWritePath(folder)); !recovered)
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
    const auto entries = parsePendingWrite(file.readAll());
    file.close();

    if (!entries) {
        // Only damage from outside makes it unreadable (it is replaced atomically). Keeping it
        // would block every later write, so it is set aside for inspection.
        const QString aside = path + QStringLiteral(".damaged");
        QFile::remove(aside);
        if (!QFile::rename(path, aside))
            return failure(QStringLiteral("Ecriture interrompue illisible et impossible à "
                                          "écarter"));
        syncFolderOf(path);
        qCCritical(lcStorage) << "Ecriture interrompue illisible, mise de côté; rien n'est "
                                 "restauré.";
        return {};
    }

    auto restoring = entries->crbegin();
    if (!entries->isEmpty() && !entries->last().previousDigest.isEmpty()) {
        const UndoEntry& last = entries->last();
        switch (restoreByDigest(last.key, last.previousDigest)) {
        case DigestRestore::Restored:
            ++restoring;
            break;
        case DigestRestore::Superseded:
            // Gone from every store, the value was replaced everywhere: the write had reached
            // its last item in all of them and only its record was left. It stands.
            qCWarning(lcStorage) << "Ecriture interrompue trouvée achevée: elle est conservée.";
            return dropPendingWrite(path);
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
    return dropPendingWrite(path);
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

Result<void> RedundantStore::dropPendingWrite(const QString& path)
{
    QFile file(path);
    if (file.exists() && !file.remove())
        return failure(QStringLiteral("Suppression de l'enregistrement d'écriture impossible: %1")
                           .arg(file.errorString()));
    syncFolderOf(path);
    return {};
}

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
    if (anyPendingWrite()) {
        qCWarning(lcStorage) << "Réparation des stockages différée: écriture interrompue en "
                                "attente.";
        return;
    }

    for (const StoredItem& item : items) {
        bool localHas = true;
        if (item.key == keys::vaultData) {
            localHas = vaultPiecesPresent();
        } else if (auto held = m_local->getItem(item.key)) {
            localHas = held.value().has_value();
        } else {
            qCWarning(lcStorage).noquote()
                << "Lecture localStorage impossible." << held.error().message;
        }
        if (!localHas && saveLocalItem(item.key, item.value) == LocalWrite::Stored)
            qCInfo(lcStorage).noquote() << "localStorage complété:" << item.key;

        // The item store answers only with whole values; a failed read is no proof of absence.
        const HostReply hosted =
            callHost(m_invokeHost, commands::readStorageItem,
                     clavora::host::HostArguments{{QStringLiteral("key"), item.key}});
        if (!hosted.ok)
            qCWarning(lcStorage).noquote() << kHostReadFailed << replyCause(hosted);
        else if (hosted.isNull() && saveHostItem(item.key, item.value))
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

// ---- Local storage legs ------------------------------------------------------------------

RedundantStore::LocalWrite RedundantStore::saveLocalItem(const QString& key, const QString& value)
{
    if (key == keys::vaultData)
        return saveVaultPieces(value) ? LocalWrite::Stored : LocalWrite::Failed;

    const bool tooLong = value.size() > localItemLimit;
    const Result<void> written = tooLong ? m_local->removeItem(key) : m_local->setItem(key, value);
    if (written)
        return tooLong ? LocalWrite::Dropped : LocalWrite::Stored;

    qCWarning(lcStorage).noquote()
        << "Sauvegarde localStorage impossible." << written.error().message;
    // Never leave the previous value behind a failed write.
    (void)m_local->removeItem(key);
    return LocalWrite::Failed;
}

bool RedundantStore::saveVaultPieces(const QString& value)
{
    clearVaultPieces();
    const qsizetype count = std::max<qsizetype>(1, (value.size() + pieceLength - 1) / pieceLength);
    Result<void> written;
    // A multi-megabyte item that cannot fit would otherwise be written piece by piece up to
    // the quota and then removed again, for the same outcome.
    if (const auto room = m_local->freeBytes()) {
        const QString countText = QString::number(count);
        qint64 needed = 2 * (qint64(keys::chunkCount.size()) + countText.size() + value.size());
        for (qsizetype i = 0; i < count; ++i)
            needed += 2 * (qint64(keys::chunkPrefix.size()) + QString::number(i).size());
        if (needed > *room)
            written = failure(QStringLiteral("Quota du stockage local insuffisant (%1 octets "
                                             "requis, %2 libres)")
                                  .arg(needed)
                                  .arg(*room));
    }
    for (qsizetype i = 0; i < count && written; ++i)
        written = m_local->setItem(keys::chunkPrefix + QString::number(i),
                                   value.mid(i * pieceLength, pieceLength));
    // The count goes last: a reader never finds a count naming pieces not yet written.
    if (written)
        written = m_local->setItem(keys::chunkCount, QString::number(count));
    if (written)
        return true;

    qCCritical(lcStorage).noquote()
        << "Sauvegarde locale en morceaux impossible." << written.error().message;
    clearVaultPieces();
    return false;
}

bool RedundantStore::clearVaultPieces()
{
    bool complete = true;
    auto note = [&complete](const Error& error) {
        qCWarning(lcStorage).noquote() << "Chunk cleanup failed" << error.message;
        complete = false;
    };
    // From the last index down, so that removals do not shift the keys still to visit.
    if (auto length = m_local->length(); !length) {
        note(length.error());
    } else {
        for (qsizetype i = length.value() - 1; i >= 0; --i) {
            auto key = m_local->key(i);
            if (!key) {
                note(key.error());
            } else if (key.value() && key.value()->startsWith(keys::chunkPrefix)) {
                if (auto removed = m_local->removeItem(*key.value()); !removed)
                    note(removed.error());
            }
        }
    }
    for (const QString& key : {keys::chunkCount, keys::vaultData}) {
        if (auto removed = m_local->removeItem(key); !removed)
            note(removed.error());
    }
    return complete;
}

namespace {

// The pieces named by a count, in index order; only the first non-empty one when firstOnly.
// A read that fails sets `failed`, when given, and yields none.
std::optional<QString> collectPieces(LocalStorage& local, bool firstOnly, bool* failed = nullptr)
{
    const auto fail = [failed] {
        if (failed)
            *failed = true;
        return std::nullopt;
    };
    auto countText = local.getItem(keys::chunkCount);
    if (!countText)
        return fail();
    if (!countText.value() || countText.value()->isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const qlonglong count = countText.value()->trimmed().toLongLong(&isNumber);
    if (!isNumber || count <= 0)
        return std::nullopt;
    auto length = local.length();
    if (!length)
        return fail();

    QStringList pieces;
    auto take = [&](const QString& key) {
        auto piece = local.getItem(key);
        if (!piece)
            return false;
        if (piece.value() && !piece.value()->isEmpty())
            pieces.append(*piece.value());
        return true;
    };
    if (count <= length.value()) {
        for (qlonglong i = 0; i < count && !(firstOnly && !pieces.isEmpty()); ++i) {
            if (!take(keys::chunkPrefix + QString::number(i)))
                return fail();
        }
    } else {
        // A count beyond the number of keys (damaged) names mostly missing pieces: visit the
        // keys present instead of probing every index up to it.
        QMap<qlonglong, QString> present;
        for (qsizetype i = 0; i < length.value(); ++i) {
            auto key = local.key(i);
            if (!key)
                return fail();
            if (!key.value() || !key.value()->startsWith(keys::chunkPrefix))
                continue;
            const QString suffix = key.value()->mid(keys::chunkPrefix.size());
            bool isIndex = false;
            const qlonglong index = suffix.toLongLong(&isIndex);
            if (isIndex && index >= 0 && index < count && QString::number(index) == suffix)
                present.insert(index, *key.value());
        }
        for (const QString& key : std::as_const(present)) {
            if (firstOnly && !pieces.isEmpty())
                break;
            if (!take(key))
                return fail();
        }
    }
    if (pieces.isEmpty())
        return std::nullopt;
    return firstOnly ? pieces.first() : pieces.join(QString());
}

} // namespace

std::optional<QString> RedundantStore::readVaultPieces(bool* failed)
{
    return collectPieces(*m_local, false, failed);
}

bool RedundantStore::vaultPiecesPresent()
{
    return collectPieces(*m_local, true).has_value();
}

// ---- Item store legs ---------------------------------------------------------------------

bool RedundantStore::saveHostItem(const QString& key, const QString& value)
{
    const HostReply reply =
        callHost(m_invokeHost, commands::saveStorageItem,
                 clavora::host::HostArguments{{QStringLiteral("key"), key},
                                              {QStringLiteral("value"), value}});
    if (reply.isTrue())
        return true;
    qCWarning(lcStorage).noquote() << kHostSaveFailed << replyCause(reply);
    return false;
}

std::optional<QString> RedundantStore::readHostItem(const QString& key, bool* failed)
{
    const HostReply reply = callHost(m_invokeHost, commands::readStorageItem,
                                     clavora::host::HostArguments{{QStringLiteral("key"), key}});
    if (!reply.ok) {
        qCWarning(lcStorage).noquote() << kHostReadFailed << replyCause(reply);
        if (failed)
            *failed = true;
        return std::nullopt;
    }
    if (reply.isText())
        return reply.value.toString();
    if (!reply.isNull()) {
        qCWarning(lcStorage).noquote() << kHostReadFailed << replyCause(HostReply{true, {}});
        if (failed)
            *failed = true;
    }
    return std::nullopt;
}

bool RedundantStore::removeHostItem(const QString& key)
{
    const HostReply reply = callHost(m_invokeHost, commands::removeStorageItem,
                                     clavora::host::HostArguments{{QStringLiteral("key"), key}});
    if (reply.isTrue())
        return true;
    qCWarning(lcStorage).noquote() << kHostRemoveFailed << replyCause(reply);
    return false;
}

// ---- Indexed database legs ---------------------------------------------------------------

Result<IndexedDatabase*> RedundantStore::openItemDatabase()
{
    if (!m_indexed)
        return failure(kNoIndexedDatabase);
    return m_indexed.get();
}

Result<void> RedundantStore::saveIndexedItem(const QString& key, const QString& value)
{
    auto database = openItemDatabase();
    if (!database)
        return database.error();
    return database.value()->put(key, value);
}

Result<std::optional<QString>> RedundantStore::readIndexedItem(const QString& key)
{
    auto database = openItemDatabase();
    if (!database)
        return database.error();
    return database.value()->get(key);
}

bool RedundantStore::removeIndexedItem(const QString& key)
{
    auto database = openItemDatabase();
    if (!database)
        return true; // no indexed database: nothing can be stale there
    if (auto removed = database.value()->remove(key); !removed) {
        qCWarning(lcStorage).noquote()
            << "Suppression IndexedDB impossible." << removed.error().message;
        return false;
    }
    return true;
}

} // namespace clavora::engine
