/*
 * Builds the search index, id hashes and password count for one list of entries, and installs that
 * step in the controller so that the result comes back with the list through entriesView().
 */
#include "PreparedEntries.h"

#include "EntryRecord.h"

#include <functional>
#include <string_view>

namespace clavora::ui {

std::shared_ptr<const PreparedEntries> PreparedEntries::of(const engine::Json& entries)
{
    auto prepared = std::make_shared<PreparedEntries>();
    prepared->index.rebuild(entries);
    // Anything but an array leaves idHashes empty; otherwise the hashes stand in list order.
    if (entries.is_array()) {
        prepared->idHashes.reserve(entries.size());
        for (const engine::Json& entry : entries)
            prepared->idHashes.push_back(
                std::hash<std::string_view>{}(EntryMembers::text(EntryMembers(entry).id)));
    }
    prepared->uniquePasswords = countUniquePasswords(entries);
    return prepared;
}

std::shared_ptr<const engine::DerivedView> PreparedEntries::derive(const engine::Json& entries)
{
    return of(entries);
}

void prepareEntriesOnWorker(engine::VaultController& vault)
{
    // Every unlock's workspace calls this on the same controller, so a deriver already there is
    // kept.
    if (!vault.hasEntriesDeriver())
        vault.setEntriesDeriver(&PreparedEntries::derive);
}

} // namespace clavora::ui
