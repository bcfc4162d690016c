#include "StoreFakes.h"
#include "StoreSamples.h"
#include "TemporaryHome.h"
#include "TestMain.h"
#include "storage/RedundantStore.h"
#include "storage/StorageKeys.h"

#include <QTest>

using namespace clavora::engine;
using namespace fakes;

// After an unlock, stores that lack an item get it, and no store loses a value it holds.
class TestRedundantStoreHealing : public QObject {
    Q_OBJECT

private slots:
    void healFillsOnlyStoresThatLackAnItem()
    {
        TemporaryHome home;
        FakeStores stores;
        const QString data = sampleText(160000);
        // Item store: everything but the salt. IndexedDB: everything but the data, and a
        // number under the IV. Local: pieces of the data, another salt, no IV.
        stores.host->items.insert(keys::vaultData, data);
        stores.host->items.insert(keys::vaultIv, QStringLiteral("aXY="));
        stores.indexed->records.insert(keys::vaultSalt, QStringLiteral("c2FsdA=="));
        stores.indexed->records.insert(keys::vaultIv, 7);
        stores.local->seed(pieceKey(0), data.left(150000));
        stores.local->seed(pieceKey(1), data.mid(150000));
        stores.local->seed(keys::chunkCount, QStringLiteral("2"));
        stores.local->seed(keys::vaultSalt, QStringLiteral("b3RoZXI="));
        auto store = stores.open();

        store->healMissingItems({{keys::vaultSalt, QStringLiteral("c2FsdA==")},
                                 {keys::vaultIv, QStringLiteral("aXY=")},
                                 {keys::vaultData, data}});

        QCOMPARE(stores.host->savedKeys, QStringList{keys::vaultSalt});
        QCOMPARE(stores.host->item(keys::vaultSalt), QStringLiteral("c2FsdA=="));
        QCOMPARE(stores.indexed->text(keys::vaultIv), QStringLiteral("aXY="));
        QCOMPARE(stores.indexed->text(keys::vaultData), data);
        QCOMPARE(stores.local->value(keys::vaultSalt), QStringLiteral("b3RoZXI=")); // kept
        QCOMPARE(stores.local->value(keys::vaultIv), QStringLiteral("aXY="));
        QCOMPARE(stores.local->value(keys::chunkCount), QStringLiteral("2"));

        // Empty pieces do not count as holding the vault item; a failed host read is no proof
        // of absence, so nothing is written there.
        stores.local->seed(pieceKey(0), QString());
        stores.local->seed(pieceKey(1), QString());
        stores.host->items.clear();
        stores.host->savedKeys.clear();
        stores.host->rejectRead = true;
        store->healMissingItems({{keys::vaultData, data}});
        QCOMPARE(stores.local->value(pieceKey(0)), data.left(150000));
        QCOMPARE(stores.host->savedKeys, QStringList());
    }
};

CLAVORA_TEST_MAIN(TestRedundantStoreHealing)
#include "tst_RedundantStoreHealing.moc"
