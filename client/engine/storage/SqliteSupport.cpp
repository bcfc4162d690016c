#include "storage/SqliteSupport.h"

namespace clavora::engine::sqlite {

QString errorText(sqlite3* db, const QString& fallback)
{
    if (!db || sqlite3_errcode(db) == SQLITE_OK)
        return fallback;
    const char* message = sqlite3_errmsg(db);
    return message && *message ? QString::fromUtf8(message) : fallback;
}

int open(const QString& filePath, Database& db)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(filePath.toUtf8().constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw);
    if (rc == SQLITE_OK)
        sqlite3_busy_timeout(raw, 5000);
    return rc;
}

std::optional<QString> execute(sqlite3* db, const char* sql, const QString& fallback)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return errorText(db, fallback);
    return std::nullopt;
}

std::optional<Statement> prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return std::nullopt;
    }
    return Statement(raw);
}

int bindText(sqlite3_stmt* statement, int index, const QByteArray& utf8)
{
    return sqlite3_bind_text64(statement, index, utf8.constData(),
                               static_cast<sqlite3_uint64>(utf8.size()), SQLITE_STATIC,
                               SQLITE_UTF8);
}

QString columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int bytes = sqlite3_column_bytes(statement, column);
    return QString::fromUtf8(text, bytes);
}

} // namespace clavora::engine::sqlite
