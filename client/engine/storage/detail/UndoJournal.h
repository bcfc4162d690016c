#pragma once

// The undo record of a group write: the values readers saw before it, kept in a file of its own
// so that a write cut short by a crash can be undone at the next start. A file written by an
// earlier version must still be read back, so its form never changes.

#include "Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace clavora::engine::detail {

// One key of an undo record: the value readers saw before the write, or, for a large last item
// that the item store or the indexed database held, only the digest of that value, which
// recovery looks for in the stores.
struct UndoEntry {
    QString key;
    std::optional<QString> previous;
    QByteArray previousDigest; // empty unless the value is kept by reference

    friend bool operator==(const UndoEntry&, const UndoEntry&) = default;
};
using UndoEntries = QList<UndoEntry>;

// Writes the undo record, [{"key":…,"previous":text or null} or {"key":…,"previousSha256":
// Base64},…] in compact JSON, replaced atomically and flushed. Yields the first error.
std::optional<QString> writeUndoRecord(const QString& path, const UndoEntries& entries);
// Parses an undo record (see writeUndoRecord); only its last entry may hold a digest. None when
// the bytes are no such record.
std::optional<UndoEntries> parseUndoRecord(const QByteArray& bytes);

// Removes the record at the path, if there is one, and makes the removal durable.
Result<void> removeUndoRecord(const QString& path);
// Moves an unreadable record to "<path>.damaged", for inspection, replacing an older one there.
Result<void> setUndoRecordAside(const QString& path);
// Removes the temporary files that writes of the record at the path left when a crash cut them
// short. Only for a moment when no writer of the record can be at work.
void removeUnfinishedUndoRecords(const QString& path);

} // namespace clavora::engine::detail
