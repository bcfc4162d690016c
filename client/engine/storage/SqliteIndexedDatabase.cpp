#include "storage/SqliteIndexedDatabase.h"

#include <system_error>

namespace clavora::engine {

namespace {

const QString kIndexedDbOpenFailed = QStringLiteral("Ouverture IndexedDB impossible");
const QString kSaveFailed = QStringLiteral("Sauvegarde IndexedDB impossible");
const QString kReadFailed = QStringLiteral("Lecture IndexedDB impossible");

Result<int> userVersion(sqlite3* db)
{
    sqlite::Query query(db, "PRAGMA user_version");
    if (query.step() != SQLITE_ROW)
        return failure(sqlite::errorText(db, kIndexedDbOpenFailed));
    return sqlite3_column_int(query.get(), 0);
}

// Runs after each commit with the number of pages in the log.
int noteLogPages(void* pages, sqlite3*, const char*, int count)
{
    *static_cast<int*>(pages) = count;
    return SQLITE_OK;
}

} // namespace

SqliteIndexedDatabase::SqliteIndexedDatabase(QString filePath) : m_filePath(std::move(filePath)) {}

SqliteIndexedDatabase::~SqliteIndexedDatabase()
{
    waitForFolding();
}

Result<sqlite::Database> SqliteIndexedDatabase::openDatabase(int* logPages) const
{
    sqlite::Database db;
    if (sqlite::open(m_filePath, db) != SQLITE_OK)
        return failure(sqlite::errorText(db.get(), kIndexedDbOpenFailed));

    // FULL: a commit is on disk when put() returns, so a save counted as held survives a power
    // cut. Its cost, one sync of the log per commit, is small beside writing a multi-megabyte
    // value, and WAL keeps that value's pages from being written twice before the commit.
    if (auto error = sqlite::execute(db.get(), "PRAGMA synchronous=FULL", kIndexedDbOpenFailed))
        return failure(*error);
    // The log outlives the connection instead of being folded back at every close, which
    // would cost each small write a checkpoint, a sync of the database and a new log. It is
    // folded back by startFolding() instead, once it holds checkpointPages pages.
    if (sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) != SQLITE_OK)
        return failure(sqlite::errorText(db.get(), kIndexedDbOpenFailed));
    if (logPages)
        sqlite3_wal_hook(db.get(), &noteLogPages, logPages);
    else
        sqlite3_wal_autocheckpoint(db.get(), 0);

    auto current = userVersion(db.get());
    if (!current)
        return current.error();
    if (current.value() > version)
        return failure(QStringLiteral("%1: version %2 plus récente que %3")
                           .arg(kIndexedDbOpenFailed)
                           .arg(current.value())
                           .arg(version));
    if (current.value() < version) {
        // The upgrade of a new database. journal_mode is kept in the file, so it is set once;
        // the version is read again inside the transaction in case another process upgraded.
        // Large pages: a multi-megabyte vault item then takes a hundred page writes instead of
        // thousands. The page size only takes effect while the file is still empty.
        if (auto error = sqlite::execute(db.get(), "PRAGMA page_size=65536", kIndexedDbOpenFailed))
            return failure(*error);
        if (auto error = sqlite::execute(db.get(), "PRAGMA journal_mode=WAL", kIndexedDbOpenFailed))
            return failure(*error);
        if (auto error = sqlite::execute(db.get(),
                                         "BEGIN IMMEDIATE;"
                                         "CREATE TABLE IF NOT EXISTS secure_storage ("
                                         " key TEXT PRIMARY KEY,"
                                         " value);"
                                         "PRAGMA user_version = 1;"
                                         "COMMIT;",
                                         kIndexedDbOpenFailed)) {
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            return failure(*error);
        }
    }
    return db;
}

void SqliteIndexedDatabase::startFolding()
{
    // Back into the database, then the log starts over: the next connection then has no log
    // to read through. Starting it over in place, with a write of the version it holds
    // already, keeps the log's disk blocks: truncating it would free them, and the next large
    // write would have to allocate them again. The values are safe in the log meanwhile, so a
    // failure here loses nothing, and the next large write tries again.
    auto fold = [this] {
        auto db = openDatabase();
        if (!db)
            return;
        int logPages = 0;
        int folded = 0;
        if (sqlite3_wal_checkpoint_v2(db.value().get(), nullptr, SQLITE_CHECKPOINT_RESTART,
                                      &logPages, &folded) == SQLITE_OK &&
            folded == logPages)
            (void)sqlite::execute(db.value().get(), "PRAGMA user_version = 1", kSaveFailed);
    };
    try {
        m_folding = std::async(std::launch::async, fold);
    } catch (const std::system_error&) {
        fold();
    }
}

void SqliteIndexedDatabase::waitForFolding()
{
    if (m_folding.valid())
        m_folding.get();
}

template <typename T, typename Text, typename ReadRow>
Result<std::optional<T>>
SqliteIndexedDatabase::run(const char* sql, std::initializer_list<Text> texts,
                           const QString& fallback, ReadRow readRow, int* logPages)
{
    waitForFolding();
    auto db = openDatabase(logPages);
    if (!db)
        return db.error();
    sqlite::Query query(db.value().get(), sql, texts);
    switch (query.step()) {
    case SQLITE_ROW:
        return std::optional<T>(readRow(query.get()));
    case SQLITE_DONE:
        return std::optional<T>();
    default:
        return failure(sqlite::errorText(db.value().get(), fallback));
    }
}

Result<void> SqliteIndexedDatabase::put(const QString& key, const QString& value)
{
    sqlite::encodeUtf8(value, m_valueUtf8);
    const QByteArray keyUtf8 = key.toUtf8();
    int logPages = 0;
    auto done = run<bool>(
        "INSERT INTO secure_storage (key, value) VALUES (?1, ?2)"
        " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
        {QByteArrayView(keyUtf8), QByteArrayView(m_valueUtf8)}, kSaveFailed,
        [](sqlite3_stmt*) { return true; }, &logPages);
    if (!done)
        return done.error();
    // Folding a vault-sized value back writes it a second time and syncs the database: that
    // is done beside whatever the caller does next, not before put() returns.
    if (logPages >= checkpointPages)
        startFolding();
    return {};
}

Result<std::optional<QString>> SqliteIndexedDatabase::get(const QString& key)
{
    auto row = run<std::optional<QString>>(
        "SELECT value FROM secure_storage WHERE key = ?1", {QStringView(key)}, kReadFailed,
        [](sqlite3_stmt* statement) {
            if (sqlite3_column_type(statement, 0) != SQLITE_TEXT)
                return std::optional<QString>();
            return std::optional<QString>(sqlite::columnText(statement, 0));
        });
    if (!row)
        return row.error();
    return row.value().value_or(std::nullopt);
}

Result<bool> SqliteIndexedDatabase::holdsText(const QString& key)
{
    // typeof() reads only the record header, not a large value's overflow pages.
    auto row = run<bool>(
        "SELECT typeof(value) = 'text' FROM secure_storage WHERE key = ?1", {QStringView(key)},
        kReadFailed, [](sqlite3_stmt* statement) { return sqlite3_column_int(statement, 0) != 0; });
    if (!row)
        return row.error();
    return row.value().value_or(false);
}

Result<void> SqliteIndexedDatabase::remove(const QString& key)
{
    auto done = run<bool>("DELETE FROM secure_storage WHERE key = ?1", {QStringView(key)},
                          kSaveFailed, [](sqlite3_stmt*) { return true; });
    if (!done)
        return done.error();
    return {};
}

} // namespace clavora::engine
