#pragma once

#include "storage/IndexedDatabase.h"
#include "storage/SqliteSupport.h"

namespace clavora::engine {

// The indexed database as a SQLite file: user_version 1, one table secure_storage with text
// keys and untyped values. Every operation opens its own connection and closes it when done,
// whatever the outcome, so nothing is held between operations.
class SqliteIndexedDatabase final : public IndexedDatabase {
public:
    static constexpr int version = 1;
    static inline const QString fileName = QStringLiteral("clavora_db.sqlite");

    explicit SqliteIndexedDatabase(QString filePath);

    Result<void> put(const QString& key, const QString& value) override;
    Result<std::optional<QString>> get(const QString& key) override;
    Result<bool> holdsText(const QString& key) override;
    Result<void> remove(const QString& key) override;

private:
    // Opens the database at version 1, creating the table on first open.
    Result<sqlite::Database> openDatabase() const;

    QString m_filePath;
};

} // namespace clavora::engine
