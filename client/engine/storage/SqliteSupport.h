#pragma once

#include <QByteArray>
#include <QString>
#include <QVarLengthArray>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sqlite3.h>

// Small RAII helpers shared by the SQLite-backed stores. Values are bound as parameters only:
// no key or value is ever spliced into SQL text.
namespace clavora::engine::sqlite {

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// SQLite's own message for the connection's last error, or the fallback when it has none.
QString errorText(sqlite3* db, const QString& fallback);

// Opens (creating if needed) a database file in read-write mode. On failure the handle may
// still be set so that its error message can be read.
int open(const QString& filePath, Database& db);

// Runs SQL without parameters; returns the error text on failure.
std::optional<QString> execute(sqlite3* db, const char* sql, const QString& fallback);

// The text in a result column (UTF-8 in the database).
QString columnText(sqlite3_stmt* statement, int column);

// One statement: prepared, with the texts bound to ?1, ?2, … as UTF-8, then stepped. Each
// step() yields SQLITE_ROW (the row is then read through get()), SQLITE_DONE, or the error
// code, also that of a failed prepare or bind; errorText() tells the connection's message.
class Query {
public:
    Query(sqlite3* db, const char* sql) { prepare(db, sql); }
    Query(sqlite3* db, const char* sql, std::initializer_list<QStringView> texts);
    // Texts already in UTF-8, read in place: they must outlive the query.
    Query(sqlite3* db, const char* sql, std::initializer_list<QByteArrayView> utf8Texts);

    int step();
    sqlite3_stmt* get() const { return m_statement.get(); }

private:
    void prepare(sqlite3* db, const char* sql);
    void bind(QByteArrayView utf8);

    Statement m_statement;
    // The UTF-8 copies made here: the statement reads them in place until it is done.
    QVarLengthArray<QByteArray, 2> m_utf8;
    int m_bound = 0;
    int m_status = SQLITE_OK;
};

// The text as UTF-8 (an unpaired surrogate as U+FFFD) in `into`, whose memory is reused when
// it is large enough.
void encodeUtf8(QStringView text, QByteArray& into);

} // namespace clavora::engine::sqlite
