#pragma once

#include "Result.h"
#include "storage/RedundantStore.h"

#include <QDateTime>

namespace clavora::engine {

// The backup text of the stored items, still sealed, indented by two spaces. Reads the stores
// only, never the unlocked state.
Result<QString> exportBackup(RedundantStore& store, const QDateTime& now);

// "clavora-backup-YYYY-MM-DD.json" for the UTC date of the given time.
QString backupFileName(const QDateTime& now);

// The items a backup text would write, in write order, or an error when the text is not a
// backup this build accepts (not JSON, not an object, no complete vault section, or a value of
// the wrong type where a text or a list of texts is expected). Nothing is written.
Result<QList<StoredItem>> backupItems(QStringView text);

// Writes every present section of the backup as one protected write. False, with nothing
// changed, for a refused text or a failed write.
bool importBackup(RedundantStore& store, QStringView text);

} // namespace clavora::engine
