/*
 * Wraps the SQLite C calls for opening a file, running plain SQL and stepping one statement with
 * bound texts. A Query keeps the first prepare or bind error in m_status and returns it from
 * step(), so callers have a single result to check.
 */
#include "storage/SqliteSupport.h"

#include <QStringEncoder>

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
    // Owned before rc is looked at, so a handle left by a failed open is closed too.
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

QString columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    // Asked after the text, so that it counts the bytes of the UTF-8 form. A NULL column gives a
    // null pointer and 0 bytes, hence an empty string.
    const int bytes = sqlite3_column_bytes(statement, column);
    return QString::fromUtf8(text, bytes);
}

Query::Query(sqlite3* db, const char* sql, std::initializer_list<QStringView> texts)
{
    prepare(db, sql);
    m_utf8.reserve(qsizetype(texts.size()));
    for (const QStringView text : texts) {
        // SQLITE_STATIC makes SQLite read these bytes in place, so a temporary would be gone
        // before step().
        m_utf8.append(text.toUtf8());
        bind(m_utf8.back());
    }
}

Query::Query(sqlite3* db, const char* sql, std::initializer_list<QByteArrayView> utf8Texts)
{
    prepare(db, sql);
    for (const QByteArrayView text : utf8Texts)
        bind(text);
}

void Query::prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* raw = nullptr;
    m_status = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    m_statement.reset(raw);
}

// The first text goes to ?1, the next to ?2. After an error the remaining texts are skipped, which
// keeps the first code.
void Query::bind(QByteArrayView utf8)
{
    // A null pointer would bind NULL: an empty text is still a text.
    if (m_status == SQLITE_OK)
        m_status = sqlite3_bind_text64(m_statement.get(), ++m_bound, utf8.data() ? utf8.data() : "",
                                       static_cast<sqlite3_uint64>(utf8.size()), SQLITE_STATIC,
                                       SQLITE_UTF8);
}

int Query::step()
{
    if (m_status != SQLITE_OK)
        return m_status;
    return sqlite3_step(m_statement.get());
}

void encodeUtf8(QStringView text, QByteArray& into)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    // Shrinking keeps the capacity, so the next text of a like size lands in the same memory.
    into.resize(encoder.requiredSpace(text.size()));
    const char* end = encoder.appendToBuffer(into.data(), text);
    // requiredSpace() is an upper bound, so the unused tail is cut off.
    into.truncate(end - into.constData());
}

} // namespace clavora::engine::sqlite
