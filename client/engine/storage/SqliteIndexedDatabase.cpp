#include "storage/SqliteIndexedDatabase.h"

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

// A rollback journal, and no write-ahead log: with a log, a vault-sized value would be written
// twice, into the log at the commit and into the database when the log is folded back. With
// the journal, free pages of the file take the new value directly (their content needs no copy
// in the journal) and the old value's pages are freed without being written, so the value is
// written once; the journal takes only the few small pages that point to it. PERSIST clears the
// journal's header at each commit instead of deleting or truncating the file, which would cost
// the file system a new file or new blocks every time. FAST clears deleted content within the
// pages written anyway, never by writing freed pages. A connection that finds another one on a
// log (a database of an earlier build, open elsewhere) stays on the log until the next one: the
// database is sound either way.
void useRollbackJournal(sqlite3* db)
{
    for (const char* pragma : {"PRAGMA journal_mode=PERSIST", "PRAGMA journal_size_limit=1048576",
                               "PRAGMA secure_delete=FAST"})
        sqlite3_exec(db, pragma, nullptr, nullptr, nullptr);
}

// From this size on, a value is written beside the one it replaces (see putBeside).
constexpr qsizetype kBesideBytes = 65536;

// Replaces a large value so that its pages are written once: the new value goes in under a
// stand-in key of the same length, which takes free pages; the old row is deleted (its pages
// freed unwritten); then the row takes the key. The key is the only change to the row, and its
// record keeps its size, so only its first page is rewritten: replacing the value in place
// would first copy every old page into the journal. Inside the caller's transaction, so no
// reader and no crash ever sees the stand-in. False, with nothing changed, when a row already
// has the stand-in key.
Result<bool> putBeside(sqlite3* db, QByteArrayView key, QByteArrayView value)
{
    QByteArray standIn(key.data(), key.size());
    standIn[0] = '\x01';
    if (standIn == key)
        return false;
    const QByteArrayView standInView(standIn);
    if (sqlite::Query insert(db, "INSERT INTO secure_storage (key, value) VALUES (?1, ?2)",
                             {standInView, value});
        insert.step() != SQLITE_DONE) {
        if (sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_PRIMARYKEY)
            return false;
        return failure(sqlite::errorText(db, kSaveFailed));
    }
    if (sqlite::Query drop(db, "DELETE FROM secure_storage WHERE key = ?1", {key});
        drop.step() != SQLITE_DONE)
        return failure(sqlite::errorText(db, kSaveFailed));
    if (sqlite::Query rename(db, "UPDATE secure_storage SET key = ?1 WHERE key = ?2",
                             {key, standInView});
        rename.step() != SQLITE_DONE)
        return failure(sqlite::errorText(db, kSaveFailed));
    return true;
}

// The statements of a put, inside the caller's transaction.
Result<void> putStatements(sqlite3* db, QByteArrayView key, QByteArrayView value)
{
    if (value.size() >= kBesideBytes && !key.isEmpty()) {
        auto beside = putBeside(db, key, value);
        if (!beside)
            return beside.error();
        if (beside.value())
            return {};
    }
    sqlite::Query upsert(db,
                         "INSERT INTO secure_storage (key, value) VALUES (?1, ?2)"
                         " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                         {key, value});
    if (upsert.step() != SQLITE_DONE)
        return failure(sqlite::errorText(db, kSaveFailed));
    return {};
}

// A transaction of one put, open until commit(); rolled back when dropped uncommitted.
class SqlitePreparedPut final : public IndexedDatabase::PreparedPut {
public:
    explicit SqlitePreparedPut(Result<sqlite::Database> db) : m_db(std::move(db)) {}
    ~SqlitePreparedPut() override
    {
        if (m_open)
            sqlite3_exec(m_db.value().get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }

    void prepare(QByteArrayView key, QByteArrayView value)
    {
        if (!m_db)
            return;
        sqlite3* db = m_db.value().get();
        // Room for a vault-sized value: a cache that overflowed would be spilled into the
        // database mid-transaction, at the cost of one more sync of the journal.
        sqlite3_exec(db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
        if (auto error = sqlite::execute(db, "BEGIN IMMEDIATE", kSaveFailed)) {
            m_db = failure(*error);
            return;
        }
        m_open = true;
        if (auto done = putStatements(db, key, value); !done)
            m_db = failure(fail(done.error().message));
    }

    Result<void> commit() override
    {
        if (!m_db)
            return m_db.error();
        if (auto error = sqlite::execute(m_db.value().get(), "COMMIT", kSaveFailed))
            return failure(fail(*error));
        m_open = false;
        return {};
    }

private:
    // Rolls back, keeping the cause.
    QString fail(QString cause)
    {
        sqlite3_exec(m_db.value().get(), "ROLLBACK", nullptr, nullptr, nullptr);
        m_open = false;
        return cause;
    }

    Result<sqlite::Database> m_db;
    bool m_open = false;
};

} // namespace

SqliteIndexedDatabase::SqliteIndexedDatabase(QString filePath) : m_filePath(std::move(filePath)) {}

SqliteIndexedDatabase::~SqliteIndexedDatabase() = default;

Result<sqlite::Database> SqliteIndexedDatabase::openDatabase() const
{
    sqlite::Database db;
    if (sqlite::open(m_filePath, db) != SQLITE_OK)
        return failure(sqlite::errorText(db.get(), kIndexedDbOpenFailed));

    // FULL: a commit is on disk when put() returns, so a save counted as held survives a power
    // cut.
    if (auto error = sqlite::execute(db.get(), "PRAGMA synchronous=FULL", kIndexedDbOpenFailed))
        return failure(*error);
    useRollbackJournal(db.get());

    auto current = userVersion(db.get());
    if (!current)
        return current.error();
    if (current.value() > version)
        return failure(QStringLiteral("%1: version %2 plus récente que %3")
                           .arg(kIndexedDbOpenFailed)
                           .arg(current.value())
                           .arg(version));
    if (current.value() < version) {
        // The upgrade of a new database; the version is read again inside the transaction in
        // case another process upgraded. Large pages: a multi-megabyte vault item then takes a
        // hundred page writes instead of thousands. The page size only takes effect while the
        // file is still empty.
        if (auto error = sqlite::execute(db.get(), "PRAGMA page_size=65536", kIndexedDbOpenFailed))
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

template <typename T, typename Text, typename ReadRow>
Result<std::optional<T>> SqliteIndexedDatabase::run(const char* sql,
                                                    std::initializer_list<Text> texts,
                                                    const QString& fallback, ReadRow readRow)
{
    auto db = openDatabase();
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
    return preparePut(key, value)->commit();
}

std::unique_ptr<IndexedDatabase::PreparedPut>
SqliteIndexedDatabase::preparePut(const QString& key, const QString& value)
{
    sqlite::encodeUtf8(value, m_valueUtf8);
    const QByteArray keyUtf8 = key.toUtf8();
    auto prepared = std::make_unique<SqlitePreparedPut>(openDatabase());
    prepared->prepare(keyUtf8, m_valueUtf8);
    return prepared;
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
