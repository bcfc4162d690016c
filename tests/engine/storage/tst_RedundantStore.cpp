#include "LogCapture.h"
#include "StoreFakes.h"
#include "TemporaryHome.h"
#include "TestMain.h"
#include "storage/RedundantStore.h"
#include "storage/StorageKeys.h"
#include "storage/StoragePaths.h"

#include <QFile>
#include <QTest>

using namespace clavora::engine;
using fakes::FakeHost;
using fakes::FakeStores;

Q_DECLARE_METATYPE(FakeHost::SaveAnswer)

namespace {

QString pieceKey(int index)
{
    return keys::chunkPrefix + QString::number(index);
}

// A Base64-like text of the given length whose pieces differ from one another.
QString sampleText(qsizetype length, char16_t salt = u'a')
{
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    QString text(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        text[i] = alphabet.at((i / 997 + i + salt) % alphabet.size());
    return text;
}

// The value a store under test reads back, failing the test when the read fails.
std::optional<QString> readBack(RedundantStore& store, const QString& key)
{
    auto read = store.readItem(key);
    if (!read) {
        qWarning("read of %s failed: %s", qPrintable(key), qPrintable(read.error().message));
        return QStringLiteral("<read failed>");
    }
    return read.value();
}

} // namespace

class TestRedundantStore : public QObject {
    Q_OBJECT

private slots:
    void vaultItemIsCutIntoPieces_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("pieces");
        QTest::newRow("empty: one empty piece") << 0 << 1;
        QTest::newRow("one unit") << 1 << 1;
        QTest::newRow("exactly one piece") << 150000 << 1;
        QTest::newRow("one unit over") << 150001 << 2;
        QTest::newRow("exactly two pieces") << 300000 << 2;
        QTest::newRow("six megabytes") << 6000000 << 40;
    }
    void vaultItemIsCutIntoPieces()
    {
        QFETCH(int, length);
        QFETCH(int, pieces);
        TemporaryHome home;
        FakeStores stores;
        stores.local->seed(keys::vaultData, QStringLiteral("plain item of an older layout"));
        auto store = stores.open();
        const QString value = sampleText(length);

        QVERIFY(store->saveItem(keys::vaultData, value).ok());

        QStringList expectedKeys;
        for (int i = 0; i < pieces; ++i)
            expectedKeys << pieceKey(i);
        expectedKeys << keys::chunkCount;
        QCOMPARE(stores.local->keys(), expectedKeys);
        QCOMPARE(stores.local->value(keys::chunkCount), QString::number(pieces));
        for (int i = 0; i < pieces; ++i)
            QCOMPARE(stores.local->value(pieceKey(i)), value.mid(i * 150000, 150000));

        // Read back from local storage alone: an empty item there reads as absent.
        stores.host->items.clear();
        stores.indexed->records.clear();
        QCOMPARE(readBack(*store, keys::vaultData),
                 length == 0 ? std::nullopt : std::optional<QString>(value));
    }

    void shorterVaultItemLeavesNoStalePieces()
    {
        TemporaryHome home;
        FakeStores stores;
        auto store = stores.open();
        QVERIFY(store->saveItem(keys::vaultSalt, QStringLiteral("c2FsdA==")).ok());
        QVERIFY(store->saveItem(keys::vaultData, sampleText(450001)).ok());
        QCOMPARE(stores.local->value(keys::chunkCount), QStringLiteral("4"));

        QVERIFY(store->saveItem(keys::vaultData, QStringLiteral("c2hvcnQ=")).ok());

        QCOMPARE(stores.local->keys(),
                 (QStringList{keys::vaultSalt, pieceKey(0), keys::chunkCount}));
        QCOMPARE(stores.local->value(pieceKey(0)), QStringLiteral("c2hvcnQ="));
    }

    void failedPieceWriteLeavesNothingInLocalStorage()
    {
        TemporaryHome home;
        FakeStores stores;
        auto store = stores.open();
        QVERIFY(store->saveItem(keys::vaultData, sampleText(200000)).ok());
        stores.local->quotaBytes = 2 * 350000; // room for two pieces of the new item, not three

        QTest::ignoreMessage(QtCriticalMsg, "Sauvegarde locale en morceaux impossible. "
                                            "QuotaExceededError");
        QVERIFY(store->saveItem(keys::vaultData, sampleText(400000, u'b')).ok());

        QCOMPARE(stores.local->keys(), QStringList());
        QCOMPARE(readBack(*store, keys::vaultData), sampleText(400000, u'b'));
    }

    // Knowing the room left, the pieces of an item that cannot fit are not written at all; an
    // item that fits to the last byte is still stored.
    void vaultItemThatCannotFitIsRefusedUpFront()
    {
        TemporaryHome home;
        const qint64 quota = 2 * 1000000;
        const auto stores = [&](bool reportsFreeBytes) {
            auto s = std::make_unique<FakeStores>();
            s->local->quotaBytes = quota;
            s->local->reportsFreeBytes = reportsFreeBytes;
            s->local->seed(keys::vaultSalt, QStringLiteral("c2FsdA=="));
            s->withIndexed = false;
            s->host->saveAnswer = FakeHost::SaveAnswer::Reject;
            return s;
        };
        // The longest item the quota takes, found by writing as a browser would.
        qsizetype low = 0, high = quota / 2;
        while (low < high) {
            const qsizetype middle = (low + high + 1) / 2;
            auto probe = stores(false);
            if (probe->open()->saveItem(keys::vaultData, sampleText(middle)).ok())
                low = middle;
            else
                high = middle - 1;
        }
        QVERIFY(low > 900000);

        auto fits = stores(true);
        QVERIFY(fits->open()->saveItem(keys::vaultData, sampleText(low)).ok());
        QCOMPARE(fits->local->value(keys::chunkCount), QString::number((low + 149999) / 150000));

        auto tooLong = stores(true);
        QVERIFY(!tooLong->open()->saveItem(keys::vaultData, sampleText(low + 1)).ok());
        QCOMPARE(tooLong->local->keys(), QStringList{keys::vaultSalt});
        QCOMPARE(tooLong->local->setAttempts, QStringList());
    }

    void longItemsStayOutOfLocalStorage_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("inLocalStorage");
        QTest::newRow("at the limit") << 500000 << true;
        QTest::newRow("one unit over") << 500001 << false;
    }
    void longItemsStayOutOfLocalStorage()
    {
        QFETCH(int, length);
        QFETCH(bool, inLocalStorage);
        TemporaryHome home;
        FakeStores stores;
        stores.local->seed(keys::recoveryQuestions, QStringLiteral("earlier value"));
        auto store = stores.open();
        const QString value = sampleText(length);

        QVERIFY(store->saveItem(keys::recoveryQuestions, value).ok());

        QCOMPARE(stores.local->value(keys::recoveryQuestions),
                 inLocalStorage ? std::optional<QString>(value) : std::nullopt);
        QCOMPARE(readBack(*store, keys::recoveryQuestions), value);
    }

    // The legs of a write run one after the other, local storage, item store, IndexedDB, so
    // that an interruption leaves a prefix of them done; a failed leg's key is dropped after.
    void legsRunInOrder_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("hostFails");
        QTest::addColumn<QStringList>("lastWrites");
        const QString iv = keys::vaultIv;
        const QString data = keys::vaultData;
        QTest::newRow("plain item")
            << iv << 16 << false
            << QStringList{"local set " + iv, "host save " + iv, "indexed put " + iv};
        QTest::newRow("vault item in two pieces")
            << data << 150001 << false
            << QStringList{"local set pw_vault_data_chunk_0", "local set pw_vault_data_chunk_1",
                           "local set pw_vault_data_chunk_count", "host save " + data,
                           "indexed put " + data};
        QTest::newRow("item store fails") << iv << 16 << true
                                          << QStringList{"local set " + iv, "host save " + iv,
                                                         "indexed put " + iv, "host remove " + iv};
    }
    void legsRunInOrder()
    {
        QFETCH(QString, key);
        QFETCH(int, length);
        QFETCH(bool, hostFails);
        QFETCH(QStringList, lastWrites);
        TemporaryHome home;
        FakeStores stores;
        if (hostFails)
            stores.host->saveAnswer = FakeHost::SaveAnswer::Reject;
        auto store = stores.open();

        QVERIFY(store->saveItem(key, sampleText(length)).ok());

        // Only clean-up removals of local storage may come before the writes compared.
        const QStringList journal = stores.budget->journal();
        QVERIFY(journal.size() >= lastWrites.size());
        QCOMPARE(journal.sliced(journal.size() - lastWrites.size()), lastWrites);
        for (const QString& write : journal.first(journal.size() - lastWrites.size()))
            QVERIFY2(write.startsWith(QLatin1String("local remove ")), qPrintable(write));
    }

    // One store holding the value afterwards is enough; none is a total failure, and then no
    // store serves its older value in place of the new one either.
    void writeNeedsOneStoreHoldingTheValue_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("localFull");
        QTest::addColumn<FakeHost::SaveAnswer>("hostAnswer");
        QTest::addColumn<int>("indexed"); // 0 works, 1 fails, 2 absent
        QTest::addColumn<bool>("saved");

        using A = FakeHost::SaveAnswer;
        const QString salt = keys::vaultSalt;
        QTest::newRow("full local, no IndexedDB, host true")
            << salt << 24 << true << A::True << 2 << true;
        QTest::newRow("only IndexedDB takes it") << salt << 24 << true << A::Reject << 0 << true;
        QTest::newRow("only local takes it") << salt << 24 << false << A::Reject << 1 << true;
        QTest::newRow("host false") << salt << 24 << true << A::False << 1 << false;
        QTest::newRow("host null") << salt << 24 << true << A::Null << 2 << false;
        QTest::newRow("host text \"true\"") << salt << 24 << true << A::Text << 1 << false;
        QTest::newRow("host rejects") << salt << 24 << true << A::Reject << 1 << false;
        QTest::newRow("vault item, all fail")
            << keys::vaultData << 300001 << true << A::Reject << 1 << false;
        QTest::newRow("local limit item kept by local alone")
            << keys::recoveryQuestions << 500000 << false << A::Reject << 1 << true;
        QTest::newRow("over-limit item is held by no store")
            << keys::recoveryQuestions << 500001 << false << A::Reject << 1 << false;
        QTest::newRow("empty vault item in local alone reads as absent")
            << keys::vaultData << 0 << false << A::Reject << 1 << false;
    }
    void writeNeedsOneStoreHoldingTheValue()
    {
        QFETCH(QString, key);
        QFETCH(int, length);
        QFETCH(bool, localFull);
        QFETCH(FakeHost::SaveAnswer, hostAnswer);
        QFETCH(int, indexed);
        QFETCH(bool, saved);
        TemporaryHome home;
        FakeStores stores;
        stores.host->items.insert(key, QStringLiteral("older value"));
        stores.indexed->records.insert(key, QStringLiteral("older value"));
        if (localFull)
            stores.local->refuseSet = [](const QString&) { return true; };
        stores.host->saveAnswer = hostAnswer;
        stores.indexed->refusePut = indexed == 1;
        stores.withIndexed = indexed != 2;
        auto store = stores.open();
        const QString value = sampleText(length);

        const Result<void> result = store->saveItem(key, value);

        QCOMPARE(result.ok(), saved);
        if (saved) {
            QCOMPARE(readBack(*store, key), value);
        } else {
            QCOMPARE(result.error().message,
                     QStringLiteral("Echec total de sauvegarde pour ") + key);
            // A total failure leaves the older values where they were: the best there is.
            QCOMPARE(readBack(*store, key), QStringLiteral("older value"));
        }
    }

    // A store that failed to take a new value drops its older one, so that reads fall through
    // to a store that took the new value.
    void failedLegNeverServesTheOlderValue_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("failing");
        QTest::newRow("item store rejects") << keys::vaultIv << "host";
        QTest::newRow("item store answers false") << keys::vaultIv << "host-false";
        QTest::newRow("IndexedDB put fails") << keys::vaultIv << "indexed";
        QTest::newRow("local storage full") << keys::vaultIv << "local";
        QTest::newRow("local storage full, vault pieces") << keys::vaultData << "local";
    }
    void failedLegNeverServesTheOlderValue()
    {
        QFETCH(QString, key);
        QFETCH(QString, failing);
        TemporaryHome home;
        FakeStores stores;
        auto store = stores.open();
        QVERIFY(store->saveItem(key, QStringLiteral("b2xk")).ok());
        if (failing == QLatin1String("host"))
            stores.host->saveAnswer = FakeHost::SaveAnswer::Reject;
        else if (failing == QLatin1String("host-false"))
            stores.host->saveAnswer = FakeHost::SaveAnswer::False;
        else if (failing == QLatin1String("indexed"))
            stores.indexed->refusePut = true;
        else
            stores.local->refuseSet = [](const QString&) { return true; };

        QVERIFY(store->saveItem(key, QStringLiteral("bmV3")).ok());

        const auto held = [&](const std::optional<QString>& v) {
            return v == QStringLiteral("b2xk");
        };
        QVERIFY(!held(stores.host->item(key)));
        QVERIFY(!held(stores.indexed->text(key)));
        for (const QString& localKey : stores.local->keys())
            QVERIFY2(!held(stores.local->value(localKey)), qPrintable(localKey));
        QCOMPARE(readBack(*store, key), QStringLiteral("bmV3"));
        // Each remaining source, alone, also yields the new value or nothing.
        stores.host->items.clear();
        QCOMPARE(readBack(*store, key), QStringLiteral("bmV3"));
        stores.indexed->records.clear();
        const auto localOnly = readBack(*store, key);
        QVERIFY(!localOnly || *localOnly == QStringLiteral("bmV3"));
    }

    // When a store that refused the new value cannot drop its older one either and still serves
    // it ahead of every store that took the new one, readers would get the older value: the
    // write fails. A store that serves nothing at all is no such risk.
    void storeStuckOnTheOlderValue_data()
    {
        QTest::addColumn<bool>("hostRefuses"); // saves and removals
        QTest::addColumn<bool>("hostUnreadable");
        QTest::addColumn<bool>("indexedRefuses"); // puts and removals
        QTest::addColumn<bool>("saved");
        QTest::newRow("item store stuck") << true << false << false << false;
        QTest::newRow("item store unreachable") << true << true << false << true;
        QTest::newRow("IndexedDB stuck behind the item store") << false << false << true << true;
        QTest::newRow("IndexedDB stuck, item store unreachable") << true << true << true << false;
    }
    void storeStuckOnTheOlderValue()
    {
        QFETCH(bool, hostRefuses);
        QFETCH(bool, hostUnreadable);
        QFETCH(bool, indexedRefuses);
        QFETCH(bool, saved);
        TemporaryHome home;
        FakeStores stores;
        auto store = stores.open();
        QVERIFY(store->saveItem(keys::vaultIv, QStringLiteral("b2xk")).ok());
        if (hostRefuses) {
            stores.host->saveAnswer = FakeHost::SaveAnswer::Reject;
            stores.host->rejectRemove = true;
        }
        stores.host->rejectRead = hostUnreadable;
        stores.indexed->refusePut = indexedRefuses;
        stores.indexed->refuseRemove = indexedRefuses;

        const Result<void> result = store->saveItem(keys::vaultIv, QStringLiteral("bmV3"));

        QCOMPARE(result.ok(), saved);
        if (saved) {
            QCOMPARE(readBack(*store, keys::vaultIv), QStringLiteral("bmV3"));
        } else {
            QCOMPARE(
                result.error().message,
                QStringLiteral("Sauvegarde de pw_vault_iv masquée par une valeur plus ancienne"));
            QCOMPARE(readBack(*store, keys::vaultIv), QStringLiteral("b2xk"));
        }
    }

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

    void readPrecedence_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("host"); // invalid: absent
        QTest::addColumn<bool>("hostReadFails");
        QTest::addColumn<QVariant>("indexed"); // invalid: absent; a number: not a text
        QTest::addColumn<int>("indexedState"); // 0 works, 1 read fails, 2 no IndexedDB
        QTest::addColumn<QVariant>("pieces");
        QTest::addColumn<QVariant>("plain");
        QTest::addColumn<QVariant>("expected");

        const QVariant none;
        const QString salt = keys::vaultSalt;
        const QString data = keys::vaultData;
        QTest::newRow("item store first") << salt << QVariant("H") << false << QVariant("I") << 0
                                          << none << QVariant("L") << QVariant("H");
        QTest::newRow("empty text in the item store wins")
            << salt << QVariant("") << false << QVariant("I") << 0 << none << none << QVariant("");
        QTest::newRow("failed host read falls through to IndexedDB")
            << salt << QVariant("H") << true << QVariant("I") << 0 << none << QVariant("L")
            << QVariant("I");
        QTest::newRow("IndexedDB non-text value is skipped")
            << salt << none << false << QVariant(42) << 0 << none << QVariant("L") << QVariant("L");
        QTest::newRow("IndexedDB read failure falls through")
            << salt << none << false << QVariant("I") << 1 << none << QVariant("L")
            << QVariant("L");
        QTest::newRow("no IndexedDB")
            << salt << none << false << none << 2 << none << QVariant("L") << QVariant("L");
        QTest::newRow("IndexedDB before vault pieces")
            << data << none << false << QVariant("I") << 0 << QVariant("P") << none
            << QVariant("I");
        QTest::newRow("vault pieces before plain local")
            << data << none << false << none << 0 << QVariant("P") << QVariant("L")
            << QVariant("P");
        QTest::newRow("plain vault item when no pieces")
            << data << none << false << none << 0 << none << QVariant("L") << QVariant("L");
        QTest::newRow("pieces serve the vault item only")
            << salt << none << false << none << 0 << QVariant("P") << none << none;
        QTest::newRow("nothing anywhere")
            << salt << none << false << none << 0 << none << none << none;
    }
    void readPrecedence()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, host);
        QFETCH(bool, hostReadFails);
        QFETCH(QVariant, indexed);
        QFETCH(int, indexedState);
        QFETCH(QVariant, pieces);
        QFETCH(QVariant, plain);
        QFETCH(QVariant, expected);
        TemporaryHome home;
        FakeStores stores;
        if (host.isValid())
            stores.host->items.insert(key, host.toString());
        stores.host->rejectRead = hostReadFails;
        if (indexed.isValid())
            stores.indexed->records.insert(key, indexed);
        stores.indexed->refuseRead = indexedState == 1;
        stores.withIndexed = indexedState != 2;
        if (pieces.isValid()) {
            stores.local->seed(pieceKey(0), pieces.toString());
            stores.local->seed(keys::chunkCount, QStringLiteral("1"));
        }
        if (plain.isValid())
            stores.local->seed(key, plain.toString());
        auto store = stores.open();

        QCOMPARE(readBack(*store, key),
                 expected.isValid() ? std::optional<QString>(expected.toString()) : std::nullopt);
    }

    void onlyTheLastLocalReadFailsARead()
    {
        TemporaryHome home;
        FakeStores stores;
        stores.local->unavailable = true;
        stores.host->items.insert(keys::vaultSalt, QStringLiteral("SA=="));
        auto store = stores.open();

        QCOMPARE(readBack(*store, keys::vaultSalt), QStringLiteral("SA=="));
        const auto missing = store->readItem(keys::vaultIv);
        QVERIFY(!missing.ok());
        QCOMPARE(missing.error().message, QStringLiteral("local storage unavailable"));
        QVERIFY(!store->vaultExists().ok());
    }

    void pieceCount_data()
    {
        QTest::addColumn<QVariant>("count");
        QTest::addColumn<QStringList>("pieces"); // "index=text"
        QTest::addColumn<QVariant>("expected");
        const QVariant none;
        QTest::newRow("no count") << none << QStringList{"0=AB"} << none;
        QTest::newRow("empty count") << QVariant("") << QStringList{"0=AB"} << none;
        QTest::newRow("count not a number")
            << QVariant("two") << QStringList{"0=AB", "1=CD"} << none;
        QTest::newRow("count zero") << QVariant("0") << QStringList{"0=AB"} << none;
        QTest::newRow("negative count") << QVariant("-1") << QStringList{"0=AB"} << none;
        QTest::newRow("3 with piece 1 missing")
            << QVariant("3") << QStringList{"0=AB", "2=EF"} << QVariant("ABEF");
        QTest::newRow("pieces past the count are ignored")
            << QVariant("2") << QStringList{"0=AB", "1=CD", "2=EF"} << QVariant("ABCD");
        QTest::newRow("only empty pieces") << QVariant("2") << QStringList{"0=", "1="} << none;
        QTest::newRow("huge count takes the pieces present")
            << QVariant("999999999999") << QStringList{"5=CD", "0=AB", "07=XX"} << QVariant("ABCD");
    }
    void pieceCount()
    {
        QFETCH(QVariant, count);
        QFETCH(QStringList, pieces);
        QFETCH(QVariant, expected);
        TemporaryHome home;
        FakeStores stores;
        for (const QString& piece : pieces) {
            const auto parts = piece.split(QLatin1Char('='));
            stores.local->seed(keys::chunkPrefix + parts[0], parts[1]);
        }
        if (count.isValid())
            stores.local->seed(keys::chunkCount, count.toString());
        auto store = stores.open();

        QCOMPARE(readBack(*store, keys::vaultData),
                 expected.isValid() ? std::optional<QString>(expected.toString()) : std::nullopt);
    }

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
        const RecoveryRecord recovery{QStringLiteral("cmVj"), QStringLiteral("cnNhbHQ="),
                                      QStringLiteral("cml2"),
                                      Json::array({"Où êtes-vous né ?", "Nom du \"chien\""})};
        const MasterSecretRecord secret{QStringLiteral("bXM="), QStringLiteral("bWl2")};

        QVERIFY(store->writeVaultRecord(vault).ok());
        QVERIFY(store->writeRecoveryRecord(recovery).ok());
        QVERIFY(store->writeMasterSecret(secret).ok());

        QCOMPARE(stores.host->savedKeys,
                 (QStringList{keys::vaultSalt, keys::vaultIv, keys::vaultData, keys::recoveryData,
                              keys::recoverySalt, keys::recoveryIv, keys::recoveryQuestions,
                              keys::masterSecret, keys::masterSecretIv}));
        QCOMPARE(stores.host->item(keys::recoveryQuestions),
                 QStringLiteral("[\"Où êtes-vous né ?\",\"Nom du \\\"chien\\\"\"]"));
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

    void recoveryQuestionsMustDecode_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("decoded"); // compact form of the decoded value
        QTest::newRow("list of texts") << "[\"a\",\"b\"]" << true << "[\"a\",\"b\"]";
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
        stores.host->items.insert(keys::recoveryData, QStringLiteral("cmVj"));
        stores.host->items.insert(keys::recoverySalt, QStringLiteral("cnNhbHQ="));
        stores.host->items.insert(keys::recoveryIv, QStringLiteral("cml2"));
        stores.host->items.insert(keys::recoveryQuestions, stored);
        auto store = stores.open();

        const auto record = store->readRecoveryRecord();
        QVERIFY(record.ok());
        QCOMPARE(record.value().has_value(), present);
        if (present)
            QCOMPARE(QString::fromStdString(record.value()->questions.dump()), decoded);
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

    void damagedUndoRecordIsSetAside()
    {
        TemporaryHome home;
        FakeStores stores;
        auto store = stores.open();
        QFile record(fakes::pendingWritePath());
        QVERIFY(record.open(QIODevice::WriteOnly));
        record.write("[{\"key\":\"pw_vault_iv\",\"previous\":");
        record.close();

        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("illisible"));
        QVERIFY(store->writeItems({{keys::vaultIv, QStringLiteral("aXY=")}}).ok());

        QCOMPARE(readBack(*store, keys::vaultIv), QStringLiteral("aXY="));
        QVERIFY(!QFile::exists(fakes::pendingWritePath()));
        QVERIFY(QFile::exists(fakes::pendingWritePath() + QStringLiteral(".damaged")));
    }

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

    void causesAreLoggedNeverValues()
    {
        TemporaryHome home;
        LogCapture log;
        FakeStores stores;
        const QString secret = QStringLiteral("U2VjcmV0U2VhbGVkVmFsdWU=");
        stores.local->refuseSet = [](const QString&) { return true; };
        stores.host->saveAnswer = FakeHost::SaveAnswer::Reject;
        stores.host->rejectRead = true;
        stores.withIndexed = false;
        auto store = stores.open();

        QVERIFY(!store->saveItem(keys::masterSecret, secret).ok());
        QVERIFY(!store->saveItem(keys::vaultData, secret).ok());
        QVERIFY(!store->readItem(keys::masterSecret).value());
        stores.indexed->refusePut = true;
        stores.withIndexed = true;
        stores.host->saveAnswer = FakeHost::SaveAnswer::True;
        QVERIFY(stores.open()->writeItems({{keys::masterSecret, secret}}).ok());

        const QStringList lines = log.lines();
        for (const QString& expected :
             {QStringLiteral("Sauvegarde localStorage impossible. QuotaExceededError"),
              QStringLiteral("Sauvegarde locale en morceaux impossible. QuotaExceededError"),
              QStringLiteral("IndexedDB save failed. IndexedDB indisponible"),
              QStringLiteral("IndexedDB save failed. transaction aborted"),
              QStringLiteral("IndexedDB read failed. IndexedDB indisponible")})
            QVERIFY2(lines.contains(expected), qPrintable(expected));
        QVERIFY(lines.contains(QStringLiteral(
            "Sauvegarde du fichier hôte impossible. Impossible d'enregistrer les données: No "
            "space left on device (os error 28)")));
        QVERIFY(lines.contains(QStringLiteral(
            "Stockage de l'hôte indisponible (read_storage_item). Impossible de lire les "
            "données: stream did not contain valid UTF-8")));
        for (const QString& line : lines)
            QVERIFY2(!line.contains(secret), qPrintable(line));
    }
};

CLAVORA_TEST_MAIN(TestRedundantStore)
#include "tst_RedundantStore.moc"
