#include "storage/SqliteIndexedDatabase.h"

namespace clavora::engine {

namespace {

const QString kOpenFailed = QStringLiteral("Ouverture IndexedDB impossible");
const QString kSaveFailed = QStringLiteral("Sauvegarde IndexedDB impossible");
const QString kReadFailed = QStringLiteral("Lecture IndexedDB impossible");

Result<int> userVersion(sqlite3* db)
{
    auto statement = sqlite::prepare(db, "PRAGMA user_version");
    if (!statement || sqlite3_step(statement->get()) != SQLITE_ROW)
        return failure(sqlite::errorText(db, kOpenFailed));
    return sqlite3_column_int(statement->get(), 0);
}

// Runs a statement that yields no rows, with the key and optionally a value bound.
Result<void> runWrite(sqlite3* db, const char* sql, const QString& key, const QString* value,
                      const QString& fallback)
{
    auto statement = sqlite::prepare(db, sql);
    if (!statement)
        return failure(sqlite::errorText(db, fallback));
    const QByteArray keyUtf8 = key.toUtf8();
    const QByteArray valueUtf8 = value ? value->toUtf8() : QByteArray();
    if (sqlite::bindText(statement->get(), 1, keyUtf8) != SQLITE_OK ||
        (value && sqlite::bindText(statement->get(), 2, valueUtf8) != SQLITE_OK) ||
        sqlite3_step(statement->get()) != SQLITE_DONE)
        return failure(sqlite::errorText(db, fallback));
    return {};
}

} // namespace

SqliteIndexedDatabase::SqliteIndexedDatabase(QString filePath) : m_filePath(std::move(filePath)) {}

Result<sqlite::Database> SqliteIndexedDatabase::openDatabase() const
{
    sqlite::Database db;
    if (sqlite::open(m_filePath, db) != SQLITE_OK)
        return failure(sqlite::errorText(db.get(), kOpenFailed));

    // FULL: a commit is on disk when put() returns, so a save counted as held survives a power
    // cut. Its cost, one sync of the log per commit, is small beside writing a multi-megabyte
    // value, and WAL keeps that value's pages from being written twice before the commit.
    if (auto error = sqlite::execute(db.get(), "PRAGMA synchronous=FULL", kOpenFailed))
        return failure(*error);

    auto current = userVersion(db.get());
    if (!current)
        return current.error();
    if (current.value() > version)
        return failure(QStringLiteral("%1: version %2 plus récente que %3")
                           .arg(kOpenFailed)
                           .arg(current.value())
                           .arg(version));
    if (current.value() < version) {
        // The upgrade of a new database. journal_mode is kept in the file, so it is set once;
        // the version is read again inside the transaction in case another process upgraded.
        // Large pages: a multi-megabyte vault item then takes a hundred page writes instead of
        // thousands. The page size only takes effect while the file is still empty.
        if (auto error = sqlite::execute(db.get(), "PRAGMA page_size=65536", kOpenFailed))
            return failure(*error);
        if (auto error = sqlite::execute(db.get(), "PRAGMA journal_mode=WAL", kOpenFailed))
            return failure(*error);
        if (auto error = sqlite::execute(db.get(),
                                         "BEGIN IMMEDIATE;"
                                         "CREATE TABLE IF NOT EXISTS secure_storage ("
                                         " key TEXT PRIMARY KEY,"
                                         " value);"
                                         "PRAGMA user_version = 1;"
                                         "COMMIT;",
                                         kOpenFailed)) {
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            return failure(*error);
        }
    }
    return db;
}

Result<void> SqliteIndexedDatabase::put(const QString& key, const QString& value)
{
    auto db = openDatabase();
    if (!db)
        return db.error();
    return runWrite(db.value().get(),
                    "INSERT INTO secure_storage (key, value) VALUES (?1, ?2)"
                    " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                    key, &value, kSaveFailed);
}

Result<std::optional<QString>> SqliteIndexedDatabase::get(const QString& key)
{
    auto db = openDatabase();
    if (!db)
        return db.error();
    sqlite3* handle = db.value().get();
    auto statement = sqlite::prepare(handle, "SELECT value FROM secure_storage WHERE key = ?1");
    if (!statement)
        return failure(sqlite::errorText(handle, kReadFailed));
    const QByteArray keyUtf8 = key.toUtf8();
    if (sqlite::bindText(statement->get(), 1, keyUtf8) != SQLITE_OK)
        return failure(sqlite::errorText(handle, kReadFailed));
    switch (sqlite3_step(statement->get())) {
    case SQLITE_ROW:
        if (sqlite3_column_type(statement->get(), 0) != SQLITE_TEXT)
            return std::optional<QString>();
        return std::optional<QString>(sqlite::columnText(statement->get(), 0));
    case SQLITE_DONE:
        return std::optional<QString>();
    default:
        return failure(sqlite::errorText(handle, kReadFailed));
    }
}

Result<bool> SqliteIndexedDatabase::holdsText(const QString& key)
{
    auto db = openDatabase();
    if (!db)
        return db.error();
    sqlite3* handle = db.value().get();
    // typeof() reads only the record header, not a large value's overflow pages.
    auto statement =
        sqlite::prepare(handle, "SELECT typeof(value) = 'text' FROM secure_storage WHERE key = ?1");
    if (!statement)
        return failure(sqlite::errorText(handle, kReadFailed));
    const QByteArray keyUtf8 = key.toUtf8();
    if (sqlite::bindText(statement->get(), 1, keyUtf8) != SQLITE_OK)
        return failure(sqlite::errorText(handle, kReadFailed));
    switch (sqlite3_step(statement->get())) {
    case SQLITE_ROW:
        return sqlite3_column_int(statement->get(), 0) != 0;
    case SQLITE_DONE:
        return false;
    default:
        return failure(sqlite::errorText(handle, kReadFailed));
    }
}

Result<void> SqliteIndexedDatabase::remove(const QString& key)
{
    auto db = openDatabase();
    if (!db)
        return db.error();
    return runWrite(db.value().get(), "DELETE FROM secure_storage WHERE key = ?1", key, nullptr,
                    kSaveFailed);
}

} // namespace clavora::engine
