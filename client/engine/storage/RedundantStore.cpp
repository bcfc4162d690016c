#include "storage/RedundantStore.h"

#include "EngineLogging.h"
#include "storage/SqliteIndexedDatabase.h"
#include "storage/SqliteLocalStorage.h"
#include "storage/StorageKeys.h"
#include "storage/StoragePaths.h"
#include "storage/detail/StartBeside.h"

#include <future>

namespace clavora::engine {

namespace {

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

// From this length on, the indexed database prepares its write beside the other legs.
constexpr qsizetype kPreparedBesideLength = qsizetype(1) << 16;

// Whether a store's answer is a value other than `value`.
bool servesOther(const std::optional<QString>& held, const QString& value)
{
    return held && *held != value;
}

} // namespace

RedundantStore::Hold::Hold(RedundantStore& store, StoreLock::Mode mode) : m_store(store)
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

RedundantStore::Hold::~Hold()
{
    if (--m_store.m_holdDepth == 0)
        m_store.m_lock.reset();
}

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
        qCCritical(lcStorage).noquote() << noDataFolderError;
        return std::make_unique<RedundantStore>(
            std::make_shared<UnavailableLocalStorage>(noDataFolderError), std::move(invokeHost),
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
        preparing =
            detail::startBeside([this, &key, &value] { return m_indexed->preparePut(key, value); });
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

} // namespace clavora::engine
