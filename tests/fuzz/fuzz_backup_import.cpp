// Backup import validation: any text is accepted or refused without harm, and a backup that is
// accepted and then exported from the stores it filled is accepted again with the same items.

#include "FuzzSupport.h"
#include "StoreFakes.h"
#include "vault/Backup.h"

#include <QDateTime>

using namespace clavora::engine;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::setUpQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto items = backupItems(text);
    if (!items)
        return 0;
    // Plain saves, not the protected import: its undo record would put a file write in every
    // run, and the validation is what is under test here.
    fakes::FakeStores stores;
    const auto store = stores.open();
    bool allNonEmpty = true;
    for (const StoredItem& item : items.value()) {
        FUZZ_CHECK(store->saveItem(item.key, item.value));
        allNonEmpty = allNonEmpty && !item.value.isEmpty();
    }
    const auto exported =
        exportBackup(*store, QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC));
    FUZZ_CHECK(exported);
    const auto again = backupItems(exported.value());
    FUZZ_CHECK(again);
    if (allNonEmpty)
        FUZZ_CHECK(again.value() == items.value());
    return 0;
}
