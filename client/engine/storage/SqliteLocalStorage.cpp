/*
 * Serves a text key-value store from a memory copy of one SQLite table. Calls other than
 * usedBytes() lock the mutex, let refresh() bring the copy up to date, then work on it. Writes
 * reach the table first and change the copy only after the statement reports done. The key order,
 * the hash and the byte count describe the same rows, so they have to change together. refresh()
 * and load() take no lock themselves: the mutex is not recursive and their callers already hold
 * it, except open(), whose object nobody else can reach yet.
 */
#include "storage/SqliteLocalStorage.h"

#include <algorithm>

namespace clavora::engine {

namespace {

const QString kLocalStorageOpenFailed = QStringLiteral("Ouverture du stockage local impossible");
const QString kWriteFailed = QStringLiteral("Ecriture du stockage local impossible");

qint64 countedBytes(const QString& key, const QString& value)
{
    // Widened before adding, so the sum is done in 64 bits. Key "ab" with value "xyz" counts 2 *
    // (2 + 3) = 10 bytes.
    return 2 * (static_cast<qint64>(key.size()) + static_cast<qint64>(value.size()));
}

} // namespace

SqliteLocalStorage::SqliteLocalStorage(sqlite::Database db) : m_db(std::move(db)) {}

Result<std::unique_ptr<SqliteLocalStorage>> SqliteLocalStorage::open(const QString& filePath)
{
    sqlite::Database db;
    if (sqlite::open(filePath, db) != SQLITE_OK)
        return failure(sqlite::errorText(db.get(), kLocalStorageOpenFailed));
    // WAL keeps each small write-through commit cheap; FULL makes every committed set survive
    // a power cut, so a write reported as held by this store really is.
    // Large pages (taken only while the file is empty) keep the vault item's pieces to a few
    // page writes each.
    for (const char* pragma :
         {"PRAGMA page_size=65536", "PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
          "CREATE TABLE IF NOT EXISTS items ("
          " key TEXT NOT NULL UNIQUE,"
          " value TEXT NOT NULL)"}) {
        // The order matters: SQLite no longer changes the page size once the file is in WAL mode.
        if (auto error = sqlite::execute(db.get(), pragma, kLocalStorageOpenFailed))
            return failure(*error);
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<SqliteLocalStorage> storage(new SqliteLocalStorage(std::move(db)));
    if (auto loaded = storage->refresh(); !loaded)
        return loaded.error();
    return storage;
}

Result<void> SqliteLocalStorage::refresh()
{
    // Read before the rows, so that a change committed meanwhile shows at the next call.
    sqlite::Query version(m_db.get(), "PRAGMA data_version");
    if (version.step() != SQLITE_ROW)
        return failure(sqlite::errorText(m_db.get(), kLocalStorageOpenFailed));
    const qint64 current = sqlite3_column_int64(version.get(), 0);
    // SQLite does not move this number for commits made on this same connection. Own writes
    // therefore cause no reload, and setItem() and removeItem() must update the copy themselves.
    if (current == m_dataVersion)
        return {};
    m_order.clear();
    m_values.clear();
    m_usedBytes = 0;
    if (auto loaded = load(); !loaded) {
        // The copy may be half filled here; -1 makes the next call load everything again instead
        // of serving it.
        m_dataVersion = -1;
        return loaded;
    }
    m_dataVersion = current;
    return {};
}

Result<void> SqliteLocalStorage::load()
{
    // Rows are numbered in insertion order (a new row always gets a rowid above every other),
    // and an update keeps its row: that is the order of key().
    sqlite::Query query(m_db.get(), "SELECT key, value FROM items ORDER BY rowid");
    int rc;
    while ((rc = query.step()) == SQLITE_ROW) {
        QString key = sqlite::columnText(query.get(), 0);
        QString value = sqlite::columnText(query.get(), 1);
        m_usedBytes += countedBytes(key, value);
        // The key is copied here before the next line moves it away.
        m_order.push_back(key);
        m_values.insert(std::move(key), std::move(value));
    }
    // The loop also ends on an error, and only SQLITE_DONE proves that every row was read.
    if (rc != SQLITE_DONE)
        return failure(sqlite::errorText(m_db.get(), kLocalStorageOpenFailed));
    return {};
}

Result<std::optional<QString>> SqliteLocalStorage::getItem(const QString& key)
{
    std::lock_guard lock(m_mutex);
    if (auto fresh = refresh(); !fresh)
        return fresh.error();
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::optional<QString>();
    return std::optional<QString>(*it);
}

Result<void> SqliteLocalStorage::setItem(const QString& key, const QString& value)
{
    std::lock_guard lock(m_mutex);
    if (auto fresh = refresh(); !fresh)
        return fresh.error();
    const auto existing = m_values.constFind(key);
    const bool exists = existing != m_values.constEnd();
    // A replaced value gives its bytes back first: with 100 used, changing "ab" from "xyz" to "x"
    // gives 100 - 10 + 6 = 96. A total equal to the quota is still accepted.
    const qint64 newUsed =
        m_usedBytes - (exists ? countedBytes(key, *existing) : 0) + countedBytes(key, value);
    if (newUsed > quotaBytes)
        return failure(
            QStringLiteral("Quota du stockage local dépassé (%1 octets au plus)").arg(quotaBytes));

    // The upsert updates the row in place. INSERT OR REPLACE would give it a new rowid and move
    // the key to the end at the next load.
    sqlite::Query query(m_db.get(),
                        "INSERT INTO items (key, value) VALUES (?1, ?2)"
                        " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                        {key, value});
    if (query.step() != SQLITE_DONE)
        return failure(sqlite::errorText(m_db.get(), kWriteFailed));

    if (!exists)
        m_order.push_back(key);
    m_values.insert(key, value);
    m_usedBytes = newUsed;
    return {};
}

Result<void> SqliteLocalStorage::removeItem(const QString& key)
{
    std::lock_guard lock(m_mutex);
    if (auto fresh = refresh(); !fresh)
        return fresh.error();
    const auto existing = m_values.find(key);
    // Removing an absent key succeeds without touching the file.
    if (existing == m_values.end())
        return {};

    sqlite::Query query(m_db.get(), "DELETE FROM items WHERE key = ?1", {key});
    if (query.step() != SQLITE_DONE)
        return failure(sqlite::errorText(m_db.get(), kWriteFailed));

    // The size is taken while the iterator is still valid; the erase below ends it.
    m_usedBytes -= countedBytes(key, *existing);
    m_values.erase(existing);
    m_order.erase(std::find(m_order.begin(), m_order.end(), key));
    return {};
}

Result<qsizetype> SqliteLocalStorage::length()
{
    std::lock_guard lock(m_mutex);
    if (auto fresh = refresh(); !fresh)
        return fresh.error();
    return static_cast<qsizetype>(m_order.size());
}

Result<std::optional<QString>> SqliteLocalStorage::key(qsizetype index)
{
    std::lock_guard lock(m_mutex);
    if (auto fresh = refresh(); !fresh)
        return fresh.error();
    // An index out of range is an empty answer, not an error.
    if (index < 0 || index >= static_cast<qsizetype>(m_order.size()))
        return std::optional<QString>();
    return std::optional<QString>(m_order[static_cast<size_t>(index)]);
}

std::optional<qint64> SqliteLocalStorage::freeBytes()
{
    std::lock_guard lock(m_mutex);
    if (!refresh())
        return std::nullopt;
    // load() does not check the quota, so the count can exceed it; the result then stays at 0.
    return std::max<qint64>(0, quotaBytes - m_usedBytes);
}

// Does not refresh, so the figure is that of the last call that did.
qint64 SqliteLocalStorage::usedBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_usedBytes;
}

} // namespace clavora::engine
