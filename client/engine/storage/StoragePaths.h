#pragma once

#include <QString>
#include <QStringList>

namespace clavora::engine {

// The per-user folder of the local and indexed stores and of the pending-write record: beside
// the item directory, never inside it, so the host's item files stay alone there. Created with
// owner-only access on every call. Empty when the system names no data folder or the folder
// cannot be created.
QString webDataDirectory();

// Where the running instances meet: the stores' lock and the undo record of a group write.
// The web-data folder, or, when it cannot be had, the item directory, so that the item store
// alone still carries group writes. Empty when neither can be had.
QString coordinationDirectory();
// Every folder in which an undo record may have been left, in the order above.
QStringList coordinationDirectories();

// The cause given when an operation needs one of these folders and none can be had.
inline const QString noDataFolderError = QStringLiteral("Dossier des données web introuvable");

} // namespace clavora::engine
