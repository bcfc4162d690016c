/*
 * Checks how RedundantStore spreads one item over local storage, the host's item store and
 * IndexedDB, with fakes in place of all three. Each test body creates a TemporaryHome, sets up a
 * FakeStores, opens a store on it, then saves or reads and compares results, fake contents, the
 * write journal or the log. Rows come from the _data function that shares the test's name. Writes
 * go local, host, IndexedDB, while reads go host, IndexedDB, vault pieces, plain local, so a stale
 * value in an early-read store can hide a new one further down.
 */
#include "LogCapture.h"
#include "StoreFakes.h"
#include "StoreSamples.h"
#include "TemporaryHome.h"
#include "TestMain.h"
#include "storage/RedundantStore.h"
#include "storage/StorageKeys.h"

#include <QTest>

using namespace clavora::engine;
using namespace fakes;

// Test columns hold their values by metatype, so addColumn and QFETCH can carry this enum only
// once it is declared to Qt. The macro has to stay at global scope, ahead of the class that uses
// the type.
Q_DECLARE_METATYPE(FakeHost::SaveAnswer)

// An item saved to the three stores, each leg on its own, and read back from the first store
// that has it.
class TestRedundantStore : public QObject {
    Q_OBJECT

private slots:
    // The legs of a write run one after the other, local storage, item store, IndexedDB, so
    // that an interruption leaves a prefix of them done; a failed leg's key is dropped after.
    void legsRunInOrder_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("hostFails");
        // The expected end of the journal, not the whole of it: removals from local storage may
        // come first.
        QTest::addColumn<QStringList>("lastWrites");
        const QString iv = keys::vaultIv;
        const QString data = keys::vaultData;
        QTest::newRow("plain item")
            << iv << 16 << false
            << QStringList{"local set " + iv, "host save " + iv, "indexed put " + iv};
        // The piece count is written after both pieces, so an interruption between them leaves no
        // new count pointing at a missing piece. The item's own key is not set in local storage at
        // all: a "local set pw_vault_data" entry would fail either the tail comparison or the
        // check on the entries before it.
        QTest::newRow("vault item in two pieces")
            << data << 150001 << false
            << QStringList{"local set pw_vault_data_chunk_0", "local set pw_vault_data_chunk_1",
                           "local set pw_vault_data_chunk_count", "host save " + data,
                           "indexed put " + data};
        // A refused save still appears in the journal. The removal comes after the IndexedDB put,
        // not straight after the failed save, so by then another store may already hold the new
        // value.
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

        // Succeeds in the failing-host row too, since local storage and IndexedDB both take the
        // value.
        QVERIFY(store->saveItem(key, sampleText(length)).ok());

        // Only clean-up removals of local storage may come before the writes compared.
        const QStringList journal = stores.budget->journal();
        // Guards the slices below: a journal shorter than the expected tail would give sliced() a
        // negative position.
        QVERIFY(journal.size() >= lastWrites.size());
        QCOMPARE(journal.sliced(journal.size() - lastWrites.size()), lastWrites);
        // With seven journal entries and five expected, the first two are examined here. An extra
        // set, host save or IndexedDB put among them fails the test.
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
        // Only a plain true from the host counts as saved. With local storage full and IndexedDB
        // failing or absent, an answer of false, null or the text "true" ends in total failure,
        // just as a rejection does.
        QTest::newRow("host false") << salt << 24 << true << A::False << 1 << false;
        QTest::newRow("host null") << salt << 24 << true << A::Null << 2 << false;
        QTest::newRow("host text \"true\"") << salt << 24 << true << A::Text << 1 << false;
        QTest::newRow("host rejects") << salt << 24 << true << A::Reject << 1 << false;
        QTest::newRow("vault item, all fail")
            << keys::vaultData << 300001 << true << A::Reject << 1 << false;
        // This row and the next differ only by one character and fix the local limit for this item
        // as inclusive: 500000 is kept, 500001 is refused even though the fake local storage
        // accepts every set.
        QTest::newRow("local limit item kept by local alone")
            << keys::recoveryQuestions << 500000 << false << A::Reject << 1 << true;
        QTest::newRow("over-limit item is held by no store")
            << keys::recoveryQuestions << 500001 << false << A::Reject << 1 << false;
        // Local storage accepts the write here, yet the save must fail: what counts is whether the
        // value can be read back, not whether a leg reported success.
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
        // Seeded directly in the two stores that are read before local storage. The "only local
        // takes it" row can therefore read back its new value only if both older values have been
        // dropped.
        stores.host->items.insert(key, QStringLiteral("older value"));
        stores.indexed->records.insert(key, QStringLiteral("older value"));
        if (localFull)
            stores.local->refuseSet = [](const QString&) { return true; };
        stores.host->saveAnswer = hostAnswer;
        // Decodes the column: 0 leaves IndexedDB working, 1 keeps it present but refusing puts, 2
        // opens the store without it.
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
        // Runs before any fault is set, so all three stores begin with the older value and the
        // failing one has something to drop.
        QVERIFY(store->saveItem(key, QStringLiteral("b2xk")).ok());
        if (failing == QLatin1String("host"))
            stores.host->saveAnswer = FakeHost::SaveAnswer::Reject;
        else if (failing == QLatin1String("host-false"))
            stores.host->saveAnswer = FakeHost::SaveAnswer::False;
        else if (failing == QLatin1String("indexed"))
            stores.indexed->refusePut = true;
        else
            stores.local->refuseSet = [](const QString&) { return true; };

        // One store fails per row, so the other two still take the value and the save succeeds.
        QVERIFY(store->saveItem(key, QStringLiteral("bmV3")).ok());

        // An empty optional compares unequal to the text, so a store that dropped its value passes
        // as well as one that holds the new value.
        const auto held = [&](const std::optional<QString>& v) {
            return v == QStringLiteral("b2xk");
        };
        QVERIFY(!held(stores.host->item(key)));
        QVERIFY(!held(stores.indexed->text(key)));
        // Goes through every local key because a vault item lies under several, and an older piece
        // could survive under a key other than the item's own.
        for (const QString& localKey : stores.local->keys())
            QVERIFY2(!held(stores.local->value(localKey)), qPrintable(localKey));
        QCOMPARE(readBack(*store, key), QStringLiteral("bmV3"));
        // Each remaining source, alone, also yields the new value or nothing.
        stores.host->items.clear();
        QCOMPARE(readBack(*store, key), QStringLiteral("bmV3"));
        stores.indexed->records.clear();
        // Only local storage is left by now. In the rows where it refused the new value it may
        // hold nothing, which is accepted; the older value is not.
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
        // The host is read first and still answers with the older value, so the copies in local
        // storage and IndexedDB would not be reached.
        QTest::newRow("item store stuck") << true << false << false << false;
        // Same refusals, but the host's reads fail too. Readers fall through to IndexedDB, which
        // took the new value, so the write stands.
        QTest::newRow("item store unreachable") << true << true << false << true;
        QTest::newRow("IndexedDB stuck behind the item store") << false << false << true << true;
        // Local storage took the new value but is read last: the host gives nothing, then
        // IndexedDB answers with the older one. The row above succeeds because there the host
        // holds the new value and answers first.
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
        // Must come before the faults are set, so that the stores which then refuse are stuck on
        // this value.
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
            // Not the total failure message: local storage did take the new value here, but an
            // older one is read ahead of it.
            QCOMPARE(
                result.error().message,
                QStringLiteral("Sauvegarde de pw_vault_iv masquée par une valeur plus ancienne"));
            QCOMPARE(readBack(*store, keys::vaultIv), QStringLiteral("b2xk"));
        }
    }

    void readPrecedence_data()
    {
        QTest::addColumn<QString>("key");
        // QVariant columns keep "absent" apart from "present but empty": QVariant("") is valid and
        // gets seeded as an empty text, which a null or empty QString test could blur.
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
        // The pieces are seeded as usual but the key asked for is the salt, so the read must find
        // nothing rather than return P.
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
        // Builds a vault value of a single piece: piece 0 plus a count of 1. Seeding the fakes
        // directly keeps these cases independent of how saveItem lays values out.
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

    // Host and IndexedDB read errors fall through to the next source, but local storage is the
    // last one, so its error has nowhere to go and becomes the result of the read.
    void onlyTheLastLocalReadFailsARead()
    {
        TemporaryHome home;
        FakeStores stores;
        stores.local->unavailable = true;
        stores.host->items.insert(keys::vaultSalt, QStringLiteral("SA=="));
        auto store = stores.open();

        QCOMPARE(readBack(*store, keys::vaultSalt), QStringLiteral("SA=="));
        // No store holds this key, so the read gets as far as local storage. It must report the
        // error, since an empty result would claim that the item does not exist.
        const auto missing = store->readItem(keys::vaultIv);
        QVERIFY(!missing.ok());
        QCOMPARE(missing.error().message, QStringLiteral("local storage unavailable"));
        // The same rule for the existence check: an error, not a "no", when local storage cannot
        // be asked.
        QVERIFY(!store->vaultExists().ok());
    }

    // Provokes each failure in turn, then looks for its cause in the captured log and for the
    // secret in every line.
    void causesAreLoggedNeverValues()
    {
        TemporaryHome home;
        LogCapture log;
        FakeStores stores;
        const QString secret = QStringLiteral("U2LcsrH6N1XueQZeGtPfrVF=");
        stores.local->refuseSet = [](const QString&) { return true; };
        stores.host->saveAnswer = FakeHost::SaveAnswer::Reject;
        stores.host->rejectRead = true;
        stores.withIndexed = false;
        auto store = stores.open();

        QVERIFY(!store->saveItem(keys::masterSecret, secret).ok());
        // The vault key takes the path that writes in pieces, which logs a different local message
        // from the plain save above.
        QVERIFY(!store->saveItem(keys::vaultData, secret).ok());
        // The read itself succeeds with an empty optional: the host's rejection and the missing
        // IndexedDB are logged, and local storage is reachable but holds nothing.
        QVERIFY(!store->readItem(keys::masterSecret).value());
        // IndexedDB is now present but refuses puts, which gives "transaction aborted" instead of
        // "indisponible". The host accepts again, so the group write succeeds and the cause shows
        // up only in the log.
        stores.indexed->refusePut = true;
        stores.withIndexed = true;
        stores.host->saveAnswer = FakeHost::SaveAnswer::True;
        QVERIFY(stores.open()->writeItems({{keys::masterSecret, secret}}).ok());

        const QStringList lines = log.lines();
        // Matches whole log lines, so added or changed text fails. The search for the secret below
        // matches any part of a line instead.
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

// The class has Q_OBJECT inside a .cpp, so the moc output must be included after its definition,
// or its meta-object code is missing at link time.
CLAVORA_TEST_MAIN(TestRedundantStore)
#include "tst_RedundantStore.moc"
