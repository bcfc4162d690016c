#pragma once

#include <QString>
#include <optional>
#include <variant>

namespace clavora::host {

// A command's failure: the fixed French prefix followed by the underlying error text.
struct HostError {
    QString message;
};

// The file-backed key/value store behind the three storage commands. Holds nothing between
// calls: every call resolves the item directory and file anew.
class ItemStore {
public:
    // Item file name for a key: ASCII letters, digits, '_' and '-' kept, every other Unicode
    // scalar value replaced by one '_', then ".dat".
    static QString fileNameForKey(const QString& key);

    // The item directory, created with its parents on every call.
    static std::variant<QString, HostError> itemDirectory();

    static std::optional<HostError> save(const QString& key, const QString& value);
    // The stored text, std::nullopt when there is no item, or the error.
    static std::variant<std::optional<QString>, HostError> read(const QString& key);
    static std::optional<HostError> remove(const QString& key);
    // Removes the temporary files of saves cut short by a crash. Only while no save can be
    // under way in any process; yields how many were removed.
    static int removeUnfinishedSaves();
};

} // namespace clavora::host
