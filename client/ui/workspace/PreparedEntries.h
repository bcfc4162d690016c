#pragma once

#include "EntrySearchIndex.h"
#include "text/Json.h"
#include "vault/VaultController.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace clavora::ui {

// What the entry list and the audit need of one list of entries, made in one pass beside the
// list on the engine's worker, so that showing a new list of 100,000 entries costs the GUI
// thread a swap: the search index, a hash of each entry's id and the number of distinct
// passwords.
struct PreparedEntries : engine::DerivedView {
    EntrySearchIndex index;
    // Side by side, so that comparing the ids of two lists reads no entry (a list of 100,000
    // entries is tens of megabytes apart in memory).
    std::vector<std::uint64_t> idHashes;
    std::size_t uniquePasswords = 0;

    static std::shared_ptr<const PreparedEntries> of(const engine::Json& entries);
    // The deriver the workspace installs in the controller.
    static std::shared_ptr<const engine::DerivedView> derive(const engine::Json& entries);
};

// Lets the controller prepare every later list of entries on its worker.
void prepareEntriesOnWorker(engine::VaultController& vault);

} // namespace clavora::ui
