#pragma once

#include "storage/IndexedDatabase.h"
#include "storage/SqliteSupport.h"

#include <future>

namespace clavora::engine {

// The indexed database as a SQLite file: user_version 1, one table secure_storage with text
// keys and untyped values. Every operation opens its own connection and closes it when done,
// whatever the outcome, so nothing is held between operations. The write-ahead log stays
// beside the file between connections; once a write leaves checkpointPages pages in it, it is
// folded back into the database and started over on a thread of its own, which every later
// operation waits for first. Not thread-safe: one caller at a time.
class SqliteIndexedDatabase final : public IndexedDatabase {
public:
    static constexpr int version = 1;
    static inline const QString fileName = QStringLiteral("clavora_db.sqlite");
    // Pages of 64 KiB (4 MiB): some hundred small writes, or one write of a large vault.
    static constexpr int checkpointPages = 64;

    explicit SqliteIndexedDatabase(QString filePath);
    ~SqliteIndexedDatabase() override;

    Result<void> put(const QString& key, const QString& value) override;
    Result<std::optional<QString>> get(const QString& key) override;
    Result<bool> holdsText(const QString& key) override;
    Result<void> remove(const QString& key) override;

private:
    // Opens the database at version 1, creating the table on first open. With `logPages`, each
    // commit leaves there the number of pages in the log.
    Result<sqlite::Database> openDatabase(int* logPages = nullptr) const;
    // One statement with the texts bound, on a connection of its own, once any folding is
    // done; `readRow` reads the row when the statement yields one.
    template <typename T, typename Text, typename ReadRow>
    Result<std::optional<T>> run(const char* sql, std::initializer_list<Text> texts,
                                 const QString& fallback, ReadRow readRow, int* logPages = nullptr);
    void startFolding();
    void waitForFolding();

    QString m_filePath;
    std::future<void> m_folding;
    // The UTF-8 form of the value being put. Kept between puts: a vault-sized value then lands
    // in memory already mapped instead of megabytes of fresh pages each time. It only ever
    // holds stored values, which are sealed or public texts.
    QByteArray m_valueUtf8;
};

} // namespace clavora::engine
