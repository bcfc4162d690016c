#pragma once

#include <QString>

namespace clavora::engine {

// The per-user folder of the local and indexed stores and of the pending-write record: beside
// the item directory, never inside it, so the host's item files stay alone there. Created with
// owner-only access on every call. Empty when the system names no data folder or the folder
// cannot be created.
QString webDataDirectory();

} // namespace clavora::engine
