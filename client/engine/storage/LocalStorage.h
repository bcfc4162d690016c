#pragma once

#include "Result.h"

#include <QString>
#include <optional>

namespace clavora::engine {

// A synchronous key/value store of texts with the behaviour of Web Storage: get, set, remove,
// the number of keys and the key at an index (insertion order). A set that would exceed the
// store's quota fails and changes nothing. Every call may fail, so that a broken or missing
// store is reported instead of thrown.
class LocalStorage {
public:
    virtual ~LocalStorage() = default;

    // The text under the key, or std::nullopt when there is none.
    [[nodiscard]] virtual Result<std::optional<QString>> getItem(const QString& key) = 0;
    [[nodiscard]] virtual Result<void> setItem(const QString& key, const QString& value) = 0;
    // Removing a key that is not there succeeds.
    [[nodiscard]] virtual Result<void> removeItem(const QString& key) = 0;
    [[nodiscard]] virtual Result<qsizetype> length() = 0;
    // The key at an index in [0, length()), or std::nullopt outside that range.
    [[nodiscard]] virtual Result<std::optional<QString>> key(qsizetype index) = 0;

    // Bytes that sets may still add before the quota is reached (2 per UTF-16 code unit of
    // keys and values), or std::nullopt when unknown. Lets a writer of many keys skip work that
    // is bound to fail; the store enforces its quota on every set regardless.
    virtual std::optional<qint64> freeBytes() { return std::nullopt; }
};

} // namespace clavora::engine
