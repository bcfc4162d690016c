#pragma once

#include "Result.h"

#include <QString>
#include <memory>
#include <optional>

namespace clavora::engine {

// The client's indexed database: one versioned database with one object store of values under
// text keys. Each call is a transaction of its own and reports completion or failure; nothing
// stays open between calls.
class IndexedDatabase {
public:
    // A put in two steps. The first, preparePut(), does what neither a reader nor a crash can
    // see (converting the value, building the transaction up to its commit), so that it can run
    // beside other work; commit() then makes the value durable, as put() would. No other call
    // is made on the database in between; dropped uncommitted, it changes nothing.
    class PreparedPut {
    public:
        virtual ~PreparedPut() = default;
        [[nodiscard]] virtual Result<void> commit() = 0;
    };

    virtual ~IndexedDatabase() = default;

    // Inserts or replaces the value under the key.
    [[nodiscard]] virtual Result<void> put(const QString& key, const QString& value) = 0;
    // The value and the key are read until commit(). By default nothing is prepared and
    // commit() is put().
    [[nodiscard]] virtual std::unique_ptr<PreparedPut> preparePut(const QString& key,
                                                                  const QString& value);
    // The value under the key when it is a text; std::nullopt when the key is absent or holds a
    // value of another type.
    [[nodiscard]] virtual Result<std::optional<QString>> get(const QString& key) = 0;
    // Whether get() would yield a text, without loading the value.
    [[nodiscard]] virtual Result<bool> holdsText(const QString& key) = 0;
    // Deleting a key that is not there succeeds.
    [[nodiscard]] virtual Result<void> remove(const QString& key) = 0;
};

inline std::unique_ptr<IndexedDatabase::PreparedPut>
IndexedDatabase::preparePut(const QString& key, const QString& value)
{
    class PutAtCommit final : public PreparedPut {
    public:
        PutAtCommit(IndexedDatabase& database, const QString& key, const QString& value)
            : m_database(database), m_key(key), m_value(value)
        {}
        Result<void> commit() override { return m_database.put(m_key, m_value); }

    private:
        IndexedDatabase& m_database;
        const QString& m_key;
        const QString& m_value;
    };
    return std::make_unique<PutAtCommit>(*this, key, value);
}

} // namespace clavora::engine
