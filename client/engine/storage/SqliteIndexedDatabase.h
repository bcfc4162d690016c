#pragma once

#include "storage/IndexedDatabase.h"
#include "storage/SqliteSupport.h"

namespace clavora::engine {

// The indexed database as a SQLite file: user_version 1, one table secure_storage with text
// keys and untyped values. Every operation opens its own connection and closes it when done,
// whatever the outcome, so nothing is held between operations. Commits go through a rollback
// journal, in which a large value is written once. Not thread-safe: one caller at a time.
class SqliteIndexedDatabase final : public IndexedDatabase {
public:
    static constexpr int version = 1;
    static inline const QString fileName = QStringLiteral("clavora_db.sqlite");

    explicit SqliteIndexedDatabase(QString filePath);
    ~SqliteIndexedDatabase() override;

    Result<void> put(const QString& key, const QString& value) override;
    std::unique_ptr<PreparedPut> preparePut(const QString& key, const QString& value) override;
    Result<std::optional<QString>> get(const QString& key) override;
    Result<bool> holdsText(const QString& key) override;
    Result<void> remove(const QString& key) override;

private:
    // Opens the database at version 1, creating the table on first open.
    Result<sqlite::Database> openDatabase() const;
    // One statement with the texts bound, on a connection of its own; `readRow` reads the row
    // when the statement yields one.
    template <typename T, typename Text, typename ReadRow>
    Result<std::optional<T>> run(const char* sql, std::initializer_list<Text> texts,
                                 const QString& fallback, ReadRow readRow);

    QString m_filePath;
    // The UTF-8 form of the value being put. Kept between puts: a vault-sized value then lands
    // in memory already mapped instead of megabytes of fresh pages each time. It only ever
    // holds stored values, which are sealed or public texts.
    QByteArray m_valueUtf8;
};

} // namespace clavora::engine
