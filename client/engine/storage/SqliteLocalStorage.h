#pragma once

#include "storage/LocalStorage.h"
#include "storage/SqliteSupport.h"

#include <QHash>
#include <QString>
#include <memory>
#include <mutex>
#include <vector>

namespace clavora::engine {

// Local storage kept in its own SQLite file. The whole store is loaded once at open and kept in
// memory, so reads, length() and key() never touch the disk; every set or remove is written
// through as its own committed transaction before the memory copy changes. One instance per
// file: a second instance on the same file would not see the first one's writes.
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
    Result<void> load();

    mutable std::mutex m_mutex;
    sqlite::Database m_db;
    std::vector<QString> m_order; // keys in insertion order
    QHash<QString, QString> m_values;
    qint64 m_usedBytes = 0;
};

} // namespace clavora::engine
