#pragma once

#include <QByteArray>
#include <QString>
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

// Prepares one statement; std::nullopt on failure (read the message with errorText()).
std::optional<Statement> prepare(sqlite3* db, const char* sql);

// Binds UTF-8 text that must stay alive until the statement has run.
int bindText(sqlite3_stmt* statement, int index, const QByteArray& utf8);

// The text in a result column (UTF-8 in the database).
QString columnText(sqlite3_stmt* statement, int column);

} // namespace clavora::engine::sqlite
