#include "StoreFakes.h"
#include "StoreSamples.h"
#include "TemporaryHome.h"
#include "TestMain.h"
#include "storage/RedundantStore.h"
#include "storage/StorageKeys.h"

#include <QFile>
#include <QTest>

using namespace clavora::engine;
using namespace fakes;

// Group writes: all of a group or, after a failure, none of it.
class TestRedundantStoreGroupWrite : public QObject {
    Q_OBJECT

private slots:
    // A read-only item store: every group write fails and rolls back, so the record readers
    // see stays whole (the older one) instead of being reported saved and never read back.
    void readOnlyItemStoreFailsGroupWrites()
    {
        TemporaryHome home;
        FakeStores stores;
        auto store = stores.open();
        const VaultRecord before{sampleText(1000), QStringLiteral("U0FMVDA="),
                                 QStringLiteral("SVYw")};
        QVERIFY(store->writeVaultRecord(before).ok());
        stores.host->saveAnswer = FakeHost::SaveAnswer::Reject;
        stores.host->rejectRemove = true;

        QVERIFY(
            !store->writeVaultRecord({sampleText(1000, u'b'), before.salt, QStringLiteral("SVYx")})
                 .ok());

        QVERIFY(!QFile::exists(fakes::pendingWritePath()));
        const auto record = store->readVaultRecord().value();
        QVERIFY(record);
        QCOMPARE(record->encryptedData, before.encryptedData);
        QCOMPARE(record->iv, before.iv);
    }

    // A group stops at its first total failure, and what it wrote before is rolled back; a
    // key that cannot be restored yet keeps the undo record for the next attempt.
    void groupWriteStopsAndRollsBack()
    {
        TemporaryHome home;
        FakeStores stores;
        auto store = stores.open();
        QVERIFY(store
                    ->writeVaultRecord(
                        {sampleText(200000), QStringLiteral("U0FMVDA="), QStringLiteral("SVYw")})
                    .ok());
        const auto refused = [](const QString& key) { return key.startsWith(keys::vaultData); };
        stores.local->refuseSet = refused;
        stores.host->refuseSave = refused;
        stores.indexed->refusePutOf = refused;
        stores.host->saveAttempts.clear();

        const Result<void> written =
            store->writeItems({{keys::vaultSalt, QStringLiteral("U0FMVDE=")},
                               {keys::vaultData, sampleText(10)},
                               {keys::pinSalt, QStringLiteral("UElO")}});

        QVERIFY(!written.ok());
        QCOMPARE(written.error().message,
                 QStringLiteral("Echec total de sauvegarde pour pw_vault_data"));
        QVERIFY(!stores.host->saveAttempts.contains(keys::pinSalt));
        QCOMPARE(readBack(*store, keys::vaultSalt), QStringLiteral("U0FMVDA="));
        QCOMPARE(readBack(*store, keys::vaultData), sampleText(200000));
        QCOMPARE(readBack(*store, keys::pinSalt), std::nullopt);
        // Local storage lost its pieces and could not take them back: the record stays.
        QVERIFY(QFile::exists(fakes::pendingWritePath()));
        QVERIFY(!stores.open()->writeItems({{keys::pinHash, QStringLiteral("SA==")}}).ok());

        stores.local->refuseSet = nullptr;
        stores.host->refuseSave = nullptr;
        stores.indexed->refusePutOf = nullptr;
        QVERIFY(stores.open()->recoverInterruptedWrite().ok());
        QVERIFY(!QFile::exists(fakes::pendingWritePath()));
        QCOMPARE(stores.local->value(keys::chunkCount), QStringLiteral("2"));
        stores.host->items.clear();
        stores.indexed->records.clear();
        QCOMPARE(readBack(*store, keys::vaultData), sampleText(200000));
        QCOMPARE(readBack(*store, keys::vaultSalt), QStringLiteral("U0FMVDA="));
    }

    // A slow group: the check sees what readers see under every key, in order, before anything
    // is written; the ready item is written while the others are made; a failed check writes
    // nothing, and a failed or mismatched make rolls the ready item back. No record is left.
    void slowGroup_data()
    {
        QTest::addColumn<QString>("checkError");
        QTest::addColumn<QStringList>("madeKeys"); // empty: make fails
        QTest::addColumn<QString>("error");
        const QStringList announced{keys::vaultIv, keys::vaultData};
        QTest::newRow("made as announced") << QString() << announced << QString();
        QTest::newRow("check fails")
            << QStringLiteral("Vault manquant") << announced << QStringLiteral("Vault manquant");
        QTest::newRow("make fails")
            << QString() << QStringList() << QStringLiteral("Chiffrement impossible");
        QTest::newRow("keys out of order")
            << QString() << QStringList{keys::vaultData, keys::vaultIv}
            << QStringLiteral("Ecriture groupée: éléments autres que ceux annoncés");
    }
    void slowGroup()
    {
        QFETCH(QString, checkError);
        QFETCH(QStringList, madeKeys);
        QFETCH(QString, error);
        TemporaryHome home;
        FakeStores stores;
        stores.indexed->records.insert(keys::vaultIv, QStringLiteral("aXYw"));
        stores.host->items.insert(keys::vaultData, sampleText(200000));
        auto store = stores.open();
        const qint64 writesBefore = stores.budget->spent();

        RedundantStore::FoundValues seen;
        RedundantStore::SlowGroup group;
        group.ready = {{keys::vaultSalt, QStringLiteral("c2FsdA==")}};
        group.madeKeys = {keys::vaultIv, keys::vaultData};
        group.check = [&](const RedundantStore::FoundValues& found) -> Result<void> {
            seen = found;
            if (!checkError.isEmpty())
                return failure(checkError);
            return {};
        };
        group.make = [&]() -> Result<QList<StoredItem>> {
            if (madeKeys.isEmpty())
                return failure(QStringLiteral("Chiffrement impossible"));
            QList<StoredItem> items;
            for (const QString& key : madeKeys)
                items.append({key, QStringLiteral("bmV3")});
            return items;
        };
        const Result<void> written = store->writeItems(group);

        QCOMPARE(seen, (RedundantStore::FoundValues{std::nullopt, QStringLiteral("aXYw"),
                                                    sampleText(200000)}));
        QCOMPARE(written.ok(), error.isEmpty());
        QVERIFY(!QFile::exists(fakes::pendingWritePath()));
        if (error.isEmpty()) {
            QCOMPARE(readBack(*store, keys::vaultSalt), QStringLiteral("c2FsdA=="));
            QCOMPARE(readBack(*store, keys::vaultIv), QStringLiteral("bmV3"));
            QCOMPARE(readBack(*store, keys::vaultData), QStringLiteral("bmV3"));
            return;
        }
        QCOMPARE(written.error().message, error);
        if (!checkError.isEmpty())
            QCOMPARE(stores.budget->spent(), writesBefore);
        QCOMPARE(readBack(*store, keys::vaultSalt), std::nullopt);
        QCOMPARE(readBack(*store, keys::vaultIv), QStringLiteral("aXYw"));
        QCOMPARE(readBack(*store, keys::vaultData), sampleText(200000));
    }
};

CLAVORA_TEST_MAIN(TestRedundantStoreGroupWrite)
#include "tst_RedundantStoreGroupWrite.moc"
