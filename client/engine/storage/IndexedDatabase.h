#pragma once

#include "Result.h"

#include <QString>
#include <optional>

namespace clavora::engine {

// The client's indexed database: one versioned database with one object store of values under
// text keys. Each call is a transaction of its own and reports completion or failure; nothing
// stays open between calls.
class IndexedDatabase {
public:
    virtual ~IndexedDatabase() = default;

    // Inserts or replaces the value under the key.
    [[nodiscard]] virtual Result<void> put(const QString& key, const QString& value) = 0;
    // The value under the key when it is a text; std::nullopt when the key is absent or holds a
    // value of another type.
    [[nodiscard]] virtual Result<std::optional<QString>> get(const QString& key) = 0;
    // Whether get() would yield a text, without loading the value.
    [[nodiscard]] virtual Result<bool> holdsText(const QString& key) = 0;
    // Deleting a key that is not there succeeds.
    [[nodiscard]] virtual Result<void> remove(const QString& key) = 0;
};

} // namespace clavora::engine
