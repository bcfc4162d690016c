#pragma once

#include "storage/LocalStorage.h"
#include "storage/SqliteSupport.h"

#include <QHash>
#include <QString>
#include <memory>
#include <mutex>
#include <vector>

namespace clavora::engine {

// Local storage kept in its own SQLite file. The whole store is kept in memory, so reads,
// length() and key() cost no disk read; every set or remove is written through as its own
// committed transaction before the memory copy changes. Before every call the copy is checked
// against the file (SQLite's data version, one cheap query) and loaded again when another
// connection, such as another running instance, has changed it: no call serves a stale value.
class SqliteLocalStorage final : public LocalStorage {
public:
    // Like a browser's: 10 MiB, counting 2 bytes per UTF-16 code unit of every key and value.
    static constexpr qint64 quotaBytes = 10 * 1024 * 1024;
    static inline const QString fileName = QStringLiteral("local-storage.sqlite");

    // Opens the store file, creating it if needed, and loads it.
    [[nodiscard]] static Result<std::unique_ptr<SqliteLocalStorage>> open(const QString& filePath);

    Result<std::optional<QString>> getItem(const QString& key) override;
    Result<void> setItem(const QString& key, const QString& value) override;
    Result<void> removeItem(const QString& key) override;
    Result<qsizetype> length() override;
    Result<std::optional<QString>> key(qsizetype index) override;
    std::optional<qint64> freeBytes() override;

    // Bytes counted against the quota.
    qint64 usedBytes() const;

private:
    explicit SqliteLocalStorage(sqlite::Database db);
    // Loads the store again when another connection committed a change since the last load.
    Result<void> refresh();
    Result<void> load();

    mutable std::mutex m_mutex;
    sqlite::Database m_db;
    std::vector<QString> m_order; // keys in insertion order
    QHash<QString, QString> m_values;
    qint64 m_usedBytes = 0;
    qint64 m_dataVersion = -1; // of the last load
};

} // namespace clavora::engine
