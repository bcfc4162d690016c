/*
 * Drives RedundantStore over fake stores and checks what ends up in its local storage leg. The
 * tests seed the fakes, open the store, save through it, then compare the keys and texts left in
 * stores.local with what the splitting rules predict. To prove that a text really comes back from
 * local storage, a test empties the other fakes before it reads. The vault item follows the piece
 * rules, with a count beside the pieces, while the recovery questions stand for items kept whole
 * up to a limit.
 */
#include "StoreFakes.h"
#include "StoreSamples.h"
#include "TemporaryHome.h"
#include "TestMain.h"
#include "storage/RedundantStore.h"
#include "storage/StorageKeys.h"

#include <QTest>

using namespace clavora::engine;
using namespace fakes;

// Local storage: the vault item in pieces, other items up to a limit.
class TestRedundantStoreLocalLeg : public QObject {
    Q_OBJECT

private slots:
    // The lengths sit on both sides of a piece boundary: 150000 units fill one piece, 150001 need
    // a second that holds a single unit, and 6000000 / 150000 gives exactly 40.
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
        // This item is missing from the expected keys below, so the save has to remove it as well
        // as write the pieces.
        stores.local->seed(keys::vaultData, QStringLiteral("plain item of an older layout"));
        auto store = stores.open();
        const QString value = sampleText(length);

        QVERIFY(store->saveItem(keys::vaultData, value).ok());

        QStringList expectedKeys;
        for (int i = 0; i < pieces; ++i)
            expectedKeys << pieceKey(i);
        // The count is expected after the last piece, so for 150001 units the list is piece 0,
        // piece 1, count.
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

    // 450001 units make three full pieces and a fourth of one unit. The short text needs one
    // piece, so pieces 1 to 3 must go; the salt saved before them has to stay.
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
        // The quota is in bytes at two per unit, so 350000 units fit. The new item is cut into
        // 150000, 150000 and 100000 units: the first two pass and the third is refused.
        stores.local->quotaBytes = 2 * 350000; // room for two pieces of the new item, not three

        // QTest fails the test if an announced message never comes, so this line also checks that
        // the failure is logged.
        QTest::ignoreMessage(QtCriticalMsg, "Sauvegarde locale en morceaux impossible. "
                                            "QuotaExceededError");
        // The save still succeeds because the other stores take the item. Local storage must then
        // be empty: pieces of the new item, or the old 200000 units, would otherwise be read later
        // as a vault item.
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
        // With no IndexedDB and a host that rejects saves, local storage is the one place left, so
        // the result of saveItem() tells whether the item fitted there. A new set is built on each
        // call, so no probe sees the pieces of an earlier one.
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
        // The answer stays between low and high. The middle is rounded up so that the range
        // shrinks even when two values are left: for 5 and 6 it is 6, whereas rounding down would
        // give 5 and could repeat forever.
        while (low < high) {
            const qsizetype middle = (low + high + 1) / 2;
            auto probe = stores(false);
            if (probe->open()->saveItem(keys::vaultData, sampleText(middle)).ok())
                low = middle;
            else
                high = middle - 1;
        }
        // If saves failed for some other reason, the search would end at 0 and the checks below
        // would mean nothing.
        QVERIFY(low > 900000);

        auto fits = stores(true);
        QVERIFY(fits->open()->saveItem(keys::vaultData, sampleText(low)).ok());
        // Adding 149999 before dividing rounds up: 900001 units give 1050000 / 150000 = 7 pieces.
        QCOMPARE(fits->local->value(keys::chunkCount), QString::number((low + 149999) / 150000));

        auto tooLong = stores(true);
        QVERIFY(!tooLong->open()->saveItem(keys::vaultData, sampleText(low + 1)).ok());
        QCOMPARE(tooLong->local->keys(), QStringList{keys::vaultSalt});
        // Writing pieces and removing them again would also leave just the salt; the empty list of
        // attempts shows that none was tried.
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
        // When the new text is over the limit, this earlier one must disappear too, or local
        // storage would keep an outdated answer.
        stores.local->seed(keys::recoveryQuestions, QStringLiteral("earlier value"));
        auto store = stores.open();
        const QString value = sampleText(length);

        QVERIFY(store->saveItem(keys::recoveryQuestions, value).ok());

        QCOMPARE(stores.local->value(keys::recoveryQuestions),
                 inLocalStorage ? std::optional<QString>(value) : std::nullopt);
        QCOMPARE(readBack(*store, keys::recoveryQuestions), value);
    }

    void pieceCount_data()
    {
        QTest::addColumn<QVariant>("count");
        QTest::addColumn<QStringList>("pieces"); // "index=text"
        QTest::addColumn<QVariant>("expected");
        // An invalid QVariant means that no count is seeded in the first column, and that the item
        // reads as absent in the last.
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
        // The pieces are joined by number, not in the order they were seeded, so AB of piece 0
        // comes before CD of piece 5. The key ending in 07 is not the way a piece number is
        // written and is left out.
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
            // The key is built from the raw text because a number could not produce the index 07.
            stores.local->seed(keys::chunkPrefix + parts[0], parts[1]);
        }
        if (count.isValid())
            stores.local->seed(keys::chunkCount, count.toString());
        auto store = stores.open();

        QCOMPARE(readBack(*store, keys::vaultData),
                 expected.isValid() ? std::optional<QString>(expected.toString()) : std::nullopt);
    }
};

CLAVORA_TEST_MAIN(TestRedundantStoreLocalLeg)
#include "tst_RedundantStoreLocalLeg.moc"
