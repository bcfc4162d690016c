/*
 * Writes and reads the vault, recovery and master-secret records through RedundantStore and checks
 * the items they turn into. The tests either write a record and look at the fake host, or put
 * items into the host and ask for the record. A record is expected only when its items are all
 * there and usable; otherwise the read succeeds with an empty optional.
 */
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

// The vault, recovery and master-secret records, each read and written as one group.
class TestRedundantStoreRecords : public QObject {
    Q_OBJECT

private slots:
    // The two questions differ on an empty text: vaultExists() asks whether the three items are
    // present, while readVaultRecord() also needs them to hold something. An empty salt therefore
    // gives true for the first and no record for the second.
    void vaultExistsCountsEmptyTextsWhereRecordsDoNot()
    {
        TemporaryHome home;
        FakeStores stores;
        auto store = stores.open();
        QCOMPARE(store->vaultExists().value(), false);
        QVERIFY(!store->readVaultRecord().value());
        QVERIFY(!store->readRecoveryRecord().value());
        QVERIFY(!store->readMasterSecret().value());
        for (const QString& key : allVaultKeys())
            QCOMPARE(readBack(*store, key), std::nullopt);

        stores.host->items.insert(keys::vaultData, QStringLiteral("ZGF0YQ=="));
        stores.host->items.insert(keys::vaultSalt, QString());
        QCOMPARE(store->vaultExists().value(), false); // the IV is still missing
        stores.host->items.insert(keys::vaultIv, QStringLiteral("aXY="));

        QCOMPARE(store->vaultExists().value(), true);
        QVERIFY(!store->readVaultRecord().value());
    }

    void recordsRoundTripInWritingOrder()
    {
        TemporaryHome home;
        FakeStores stores;
        auto store = stores.open();
        const VaultRecord vault{sampleText(320000), QStringLiteral("c2FsdHNhbHRzYWx0c2FsdA=="),
                                QStringLiteral("aXZpdml2aXZpdml2")};
        // The accents and the inner quotes check that the questions survive the trip through JSON
        // text.
        const RecoveryRecord recovery{QStringLiteral("cmVj"), QStringLiteral("cnNhbHQ="),
                                      QStringLiteral("cml2"),
                                      Json::array({"Où êtes-vous né ?", "Nom du \"chien\""})};
        const MasterSecretRecord secret{QStringLiteral("bXM="), QStringLiteral("bWl2")};

        QVERIFY(store->writeVaultRecord(vault).ok());
        QVERIFY(store->writeRecoveryRecord(recovery).ok());
        QVERIFY(store->writeMasterSecret(secret).ok());

        // The vault data is written after its salt and IV, although it comes first in VaultRecord.
        // The list also shows that one save reaches the host per item, with no repeats.
        QCOMPARE(stores.host->savedKeys,
                 (QStringList{keys::vaultSalt, keys::vaultIv, keys::vaultData, keys::recoveryData,
                              keys::recoverySalt, keys::recoveryIv, keys::recoveryQuestions,
                              keys::masterSecret, keys::masterSecretIv}));
        // The questions are stored as compact JSON: inner quotes are escaped, accented letters are
        // kept as they are, and no space follows the comma.
        QCOMPARE(stores.host->item(keys::recoveryQuestions),
                 QStringLiteral("[\"Où êtes-vous né ?\",\"Nom du \\\"chien\\\"\"]"));
        // Once the writes have succeeded, no pending-write file may remain on disk.
        QVERIFY(!QFile::exists(fakes::pendingWritePath()));

        const auto readVault = store->readVaultRecord().value();
        QVERIFY(readVault);
        QCOMPARE(readVault->encryptedData, vault.encryptedData);
        QCOMPARE(readVault->salt, vault.salt);
        QCOMPARE(readVault->iv, vault.iv);
        const auto readRecovery = store->readRecoveryRecord().value();
        QVERIFY(readRecovery);
        QCOMPARE(readRecovery->encryptedData, recovery.encryptedData);
        QCOMPARE(readRecovery->salt, recovery.salt);
        QCOMPARE(readRecovery->iv, recovery.iv);
        QVERIFY(readRecovery->questions == recovery.questions);
        const auto readSecret = store->readMasterSecret().value();
        QVERIFY(readSecret);
        QCOMPARE(readSecret->encryptedPassword, secret.encryptedPassword);
        QCOMPARE(readSecret->iv, secret.iv);
    }

    // The questions only have to parse as JSON; their shape is not checked. The text null is valid
    // JSON and so gives a record, whereas an empty text does not parse and gives none.
    void recoveryQuestionsMustDecode_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("decoded"); // compact form of the decoded value
        QTest::newRow("list of texts") << "[\"a\",\"b\"]" << true << "[\"a\",\"b\"]";
        // The decoded value is compared in compact form, so the spaces around and inside the
        // stored text drop out.
        QTest::newRow("any JSON is taken as is") << " {\"x\": 1} " << true << "{\"x\":1}";
        QTest::newRow("null") << "null" << true << "null";
        QTest::newRow("not JSON") << "[\"a\"," << false << "";
        QTest::newRow("plain text") << "Question ?" << false << "";
        QTest::newRow("empty") << "" << false << "";
    }
    void recoveryQuestionsMustDecode()
    {
        QFETCH(QString, stored);
        QFETCH(bool, present);
        QFETCH(QString, decoded);
        TemporaryHome home;
        FakeStores stores;
        // The other three items are valid, so the questions alone decide whether there is a
        // record.
        stores.host->items.insert(keys::recoveryData, QStringLiteral("cmVj"));
        stores.host->items.insert(keys::recoverySalt, QStringLiteral("cnNhbHQ="));
        stores.host->items.insert(keys::recoveryIv, QStringLiteral("cml2"));
        stores.host->items.insert(keys::recoveryQuestions, stored);
        auto store = stores.open();

        const auto record = store->readRecoveryRecord();
        // Questions that do not decode are no read error: the result is ok and holds an empty
        // optional.
        QVERIFY(record.ok());
        QCOMPARE(record.value().has_value(), present);
        if (present)
            QCOMPARE(QString::fromStdString(record.value()->questions.dump()), decoded);
    }
};

CLAVORA_TEST_MAIN(TestRedundantStoreRecords)
#include "tst_RedundantStoreRecords.moc"
