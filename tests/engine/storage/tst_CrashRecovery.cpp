#include "StoreFakes.h"
#include "StoreSamples.h"
#include "TemporaryHome.h"
#include "TestMain.h"
#include "crypto/Sha256.h"
#include "storage/RedundantStore.h"
#include "storage/StorageKeys.h"
#include "storage/StoragePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTest>

using namespace clavora::engine;
using fakes::FakeStores;
using fakes::readBack;
using fakes::SimulatedCrash;

// A process killed after any number of single store writes of a group write must, once the
// next start has run recoverInterruptedWrite(), read back every key as it was before the group
// (and as written when the group completed).

namespace {

using State = QList<std::pair<QString, std::optional<QString>>>;

QString text(qsizetype length, char16_t first)
{
    QString value(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        value[i] = QChar(char16_t(first + (i / 1000 + i) % 26));
    return value;
}

const VaultRecord kBefore{text(400000, u'A'), QStringLiteral("b2xkIHNhbHQgMTIzNDU2Nw=="),
                          QStringLiteral("b2xkIGl2IDEyMzQ1")};
// Shorter than the old item (fewer pieces), so stale pieces would show.
const VaultRecord kAfter{text(310000, u'a'), QStringLiteral("bmV3IHNhbHQgMTIzNDU2Nw=="),
                         QStringLiteral("bmV3IGl2IDEyMzQ1")};

State stateOf(const std::optional<VaultRecord>& record)
{
    return {{keys::vaultSalt, record ? std::optional(record->salt) : std::nullopt},
            {keys::vaultIv, record ? std::optional(record->iv) : std::nullopt},
            {keys::vaultData, record ? std::optional(record->encryptedData) : std::nullopt}};
}

State readState(RedundantStore& store)
{
    State state;
    for (const QString& key : {keys::vaultSalt, keys::vaultIv, keys::vaultData}) {
        auto item = store.readItem(key);
        state.append({key, item ? item.value() : std::optional<QString>(QStringLiteral("<fail>"))});
    }
    return state;
}

// A short description of a difference, never the megabyte values themselves.
QString describe(const State& actual, const State& expected)
{
    QStringList out;
    for (qsizetype i = 0; i < actual.size(); ++i) {
        const auto& a = actual[i].second;
        const auto& e = expected[i].second;
        if (a != e)
            out << QStringLiteral("%1: got %2 chars%3, want %4 chars%5")
                       .arg(actual[i].first)
                       .arg(a ? a->size() : -1)
                       .arg(a ? QStringLiteral(" '") + a->left(12) + QLatin1Char('\'') : QString())
                       .arg(e ? e->size() : -1)
                       .arg(e ? QStringLiteral(" '") + e->left(12) + QLatin1Char('\'') : QString());
    }
    return out.join(QStringLiteral("; "));
}

// Fresh stores holding `before` (written with no crash), with the budget's count reset.
std::unique_ptr<FakeStores> storesHolding(const std::optional<VaultRecord>& before)
{
    auto stores = std::make_unique<FakeStores>();
    if (before && !stores->open()->writeVaultRecord(*before).ok())
        qFatal("could not arrange the stores");
    return stores;
}

// Store writes of one group write over stores holding `before`.
qint64 writesOfGroup(const std::optional<VaultRecord>& before)
{
    auto stores = storesHolding(before);
    const qint64 start = stores->budget->spent();
    if (!stores->open()->writeVaultRecord(kAfter).ok())
        qFatal("the group write failed without a crash");
    return stores->budget->spent() - start;
}

// Runs `operation` allowing `writes` store writes; true when it crashed.
template <typename F> bool crashesAfter(FakeStores& stores, qint64 writes, F operation)
{
    stores.budget->allow(writes);
    bool crashed = false;
    try {
        operation();
    } catch (const SimulatedCrash&) {
        crashed = true;
    }
    stores.budget->unlimited();
    return crashed;
}

} // namespace

class TestCrashRecovery : public QObject {
    Q_OBJECT

private slots:
    void groupWriteSurvivesACrashAfterAnyWrite_data()
    {
        QTest::addColumn<bool>("vaultExisted");
        QTest::newRow("replacing a vault") << true;
        QTest::newRow("creating a vault") << false;
    }
    void groupWriteSurvivesACrashAfterAnyWrite()
    {
        QFETCH(bool, vaultExisted);
        TemporaryHome home;
        const auto before = vaultExisted ? std::optional(kBefore) : std::nullopt;
        const qint64 total = writesOfGroup(before);
        QVERIFY(total > 10); // pieces, count, removals and the two other stores, three items

        for (qint64 n = 0; n <= total; ++n) {
            auto stores = storesHolding(before);
            const bool crashed =
                crashesAfter(*stores, n, [&] { (void)stores->open()->writeVaultRecord(kAfter); });
            QCOMPARE(crashed, n < total);
            // The previous vault item is recorded by its digest, not copied.
            if (crashed)
                QVERIFY(QFileInfo(fakes::pendingWritePath()).size() < 1000);

            // The next start: a new store over what the stores hold now.
            auto restarted = stores->open();
            QVERIFY2(restarted->recoverInterruptedWrite().ok(), qPrintable(QString::number(n)));
            const State expected = stateOf(crashed ? before : std::optional(kAfter));
            const State actual = readState(*restarted);
            QVERIFY2(actual == expected,
                     qPrintable(QStringLiteral("crash after %1 of %2 writes: %3")
                                    .arg(n)
                                    .arg(total)
                                    .arg(describe(actual, expected))));
            QVERIFY(!QFile::exists(fakes::pendingWritePath()));
            // Local storage alone also holds the expected vault item, without stale pieces.
            stores->host->items.clear();
            stores->indexed->records.clear();
            QVERIFY2(readState(*restarted) == expected, qPrintable(QString::number(n)));
        }
    }

    // The recovery itself may be cut short by another crash; the record survives it and the
    // following start finishes the job.
    void recoverySurvivesACrashOfItsOwn()
    {
        TemporaryHome home;
        const qint64 total = writesOfGroup(kBefore);
        for (const qint64 n : {qint64(1), total / 2, total - 1}) {
            auto probe = storesHolding(kBefore);
            QVERIFY(
                crashesAfter(*probe, n, [&] { (void)probe->open()->writeVaultRecord(kAfter); }));
            const qint64 start = probe->budget->spent();
            QVERIFY(probe->open()->recoverInterruptedWrite().ok());
            const qint64 recoveryWrites = probe->budget->spent() - start;

            for (qint64 m = 0; m < recoveryWrites; ++m) {
                auto stores = storesHolding(kBefore);
                QVERIFY(crashesAfter(*stores, n,
                                     [&] { (void)stores->open()->writeVaultRecord(kAfter); }));
                QVERIFY(crashesAfter(*stores, m,
                                     [&] { (void)stores->open()->recoverInterruptedWrite(); }));
                QVERIFY(QFile::exists(fakes::pendingWritePath()));

                auto restarted = stores->open();
                QVERIFY(restarted->recoverInterruptedWrite().ok());
                QVERIFY2(
                    readState(*restarted) == stateOf(kBefore),
                    qPrintable(QStringLiteral("write crash %1, recovery crash %2").arg(n).arg(m)));
            }
        }
    }

    // The undo record carries the previous values as they were, whatever their characters:
    // the escapes of JSON, text beyond ASCII, and a pair of surrogates across the record
    // writer's slices.
    void undoRecordKeepsAnyText_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::newRow("quotes and backslashes") << QStringLiteral(R"(["a\"b","c\\d"] \ ")");
        QTest::newRow("control characters")
            << QStringLiteral("tab\tline\ncr\rnul") + QChar(0) + QChar(0x1F) + QChar(0x7F);
        QTest::newRow("beyond ASCII") << QStringLiteral("Où êtes-vous né ? 😀 ≠ €");
        QString across(4095, QLatin1Char('x'));
        across += QStringLiteral("😀") + text(10000, u'A') + QStringLiteral("é\"");
        QTest::newRow("pair across slices") << across;
    }
    void undoRecordKeepsAnyText()
    {
        QFETCH(QString, previous);
        TemporaryHome home;
        auto stores = std::make_unique<FakeStores>();
        stores->host->items.insert(keys::recoveryQuestions, previous);
        stores->indexed->records.insert(keys::recoveryData, previous + QLatin1Char('!'));

        QVERIFY(crashesAfter(*stores, 3, [&] {
            (void)stores->open()->writeItems({{keys::recoveryData, QStringLiteral("bmV3")},
                                              {keys::recoveryQuestions, QStringLiteral("[]")}});
        }));

        auto restarted = stores->open();
        QVERIFY(restarted->recoverInterruptedWrite().ok());
        QCOMPARE(restarted->readItem(keys::recoveryQuestions).value(), previous);
        QCOMPARE(restarted->readItem(keys::recoveryData).value(), previous + QLatin1Char('!'));
        QVERIFY(!QFile::exists(fakes::pendingWritePath()));
    }

    // A record made while saving a vault keeps the vault item's previous value by its digest.
    // Recovery finds that value in whichever store still holds it and puts it back in the
    // others; when no store holds it any more, the write had replaced it everywhere and is
    // kept, the earlier items included.
    void valueRecordedByDigest_data()
    {
        QTest::addColumn<QString>("host"); // "old", "new", "stale" or empty: absent
        QTest::addColumn<QString>("indexed");
        QTest::addColumn<QString>("local");
        QTest::addColumn<bool>("undone");
        QTest::newRow("only the indexed database kept it") << "new"
                                                           << "old"
                                                           << "new" << true;
        QTest::newRow("only local storage kept it") << "new"
                                                    << "new"
                                                    << "old" << true;
        QTest::newRow("the item store kept it") << "old"
                                                << "new"
                                                << "" << true;
        QTest::newRow("replaced everywhere") << "new"
                                             << "new"
                                             << "new" << false;
        QTest::newRow("replaced, a stale value behind") << "new"
                                                        << "stale"
                                                        << "" << false;
    }
    void valueRecordedByDigest()
    {
        QFETCH(QString, host);
        QFETCH(QString, indexed);
        QFETCH(QString, local);
        QFETCH(bool, undone);
        TemporaryHome home;
        FakeStores stores;
        const QMap<QString, QString> values{{QStringLiteral("old"), kBefore.encryptedData},
                                            {QStringLiteral("new"), kAfter.encryptedData},
                                            {QStringLiteral("stale"), text(200000, u'k')}};
        auto store = stores.open();
        // The IV was written with the new value; the record holds its previous one.
        QVERIFY(store->saveItem(keys::vaultIv, kAfter.iv).ok());
        if (!local.isEmpty())
            QVERIFY(store->saveItem(keys::vaultData, values[local]).ok()); // for its pieces
        stores.host->items.remove(keys::vaultData);
        stores.indexed->records.remove(keys::vaultData);
        if (!host.isEmpty())
            stores.host->items.insert(keys::vaultData, values[host]);
        if (!indexed.isEmpty())
            stores.indexed->records.insert(keys::vaultData, values[indexed]);
        QFile record(fakes::pendingWritePath());
        QVERIFY(record.open(QIODevice::WriteOnly));
        record.write("[{\"key\":\"pw_vault_iv\",\"previous\":\"" + kBefore.iv.toUtf8() +
                     "\"},{\"key\":\"pw_vault_data\",\"previousSha256\":\"" +
                     sha256OfUtf8(kBefore.encryptedData).toBase64() + "\"}]");
        record.close();

        QVERIFY(stores.open()->recoverInterruptedWrite().ok());

        QVERIFY(!QFile::exists(fakes::pendingWritePath()));
        const VaultRecord& expected = undone ? kBefore : kAfter;
        QCOMPARE(stores.host->item(keys::vaultIv), expected.iv);
        QCOMPARE(stores.indexed->text(keys::vaultIv), expected.iv);
        QCOMPARE(stores.host->item(keys::vaultData), expected.encryptedData);
        QCOMPARE(stores.indexed->text(keys::vaultData), expected.encryptedData);
        stores.host->items.clear();
        stores.indexed->records.clear();
        QCOMPARE(store->readItem(keys::vaultData).value(), expected.encryptedData);
    }

    // A save records the digest of the large value it replaces, as found in the stores when it
    // starts: the value the same store object wrote last, or one another instance wrote since.
    void saveRecordsTheDigestOfTheValueItFinds_data()
    {
        QTest::addColumn<bool>("replacedElsewhere");
        QTest::newRow("the value this store wrote") << false;
        QTest::newRow("a value written by another instance since") << true;
    }
    void saveRecordsTheDigestOfTheValueItFinds()
    {
        QFETCH(bool, replacedElsewhere);
        TemporaryHome home;
        auto stores = storesHolding(kBefore);
        auto store = stores->open();
        const auto slowSave = [&store](const VaultRecord& record) {
            RedundantStore::SlowGroup group;
            group.ready = {{keys::vaultSalt, record.salt}};
            group.madeKeys = {keys::vaultIv, keys::vaultData};
            group.make = [record]() -> Result<QList<StoredItem>> {
                return QList<StoredItem>{{keys::vaultIv, record.iv},
                                         {keys::vaultData, record.encryptedData}};
            };
            return store->writeItems(group);
        };
        QVERIFY(slowSave(kAfter).ok());
        const VaultRecord other{text(320000, u'n'), kAfter.salt, kBefore.iv};
        if (replacedElsewhere)
            QVERIFY(stores->open()->writeVaultRecord(other).ok());
        const QString held = replacedElsewhere ? other.encryptedData : kAfter.encryptedData;

        // The next save dies at its first store write, its record written.
        QVERIFY(crashesAfter(*stores, 0, [&] { (void)slowSave(kBefore); }));
        QFile record(fakes::pendingWritePath());
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QByteArray recorded = record.readAll();
        QVERIFY2(recorded.contains("\"previousSha256\":\"" + sha256OfUtf8(held).toBase64() + '"'),
                 recorded.left(200).constData());
        record.close();
        QVERIFY(stores->open()->recoverInterruptedWrite().ok());
        QCOMPARE(stores->open()->readItem(keys::vaultData).value(), held);
    }

    // A store that cannot be read may hold the only copy of the recorded value: recovery then
    // changes nothing and keeps the record for the next start, which restores it.
    void aFailedReadLeavesTheRecord_data()
    {
        QTest::addColumn<bool>("hostFails");
        QTest::newRow("the item store, which kept it, cannot be read") << true;
        QTest::newRow("the indexed database, which kept it, cannot be read") << false;
    }
    void aFailedReadLeavesTheRecord()
    {
        QFETCH(bool, hostFails);
        TemporaryHome home;
        FakeStores stores;
        auto store = stores.open();
        QVERIFY(store->saveItem(keys::vaultIv, kAfter.iv).ok());
        QVERIFY(store->saveItem(keys::vaultData, kAfter.encryptedData).ok());
        if (hostFails)
            stores.host->items.insert(keys::vaultData, kBefore.encryptedData);
        else
            stores.indexed->records.insert(keys::vaultData, kBefore.encryptedData);
        QFile record(fakes::pendingWritePath());
        QVERIFY(record.open(QIODevice::WriteOnly));
        record.write("[{\"key\":\"pw_vault_iv\",\"previous\":\"" + kBefore.iv.toUtf8() +
                     "\"},{\"key\":\"pw_vault_data\",\"previousSha256\":\"" +
                     sha256OfUtf8(kBefore.encryptedData).toBase64() + "\"}]");
        record.close();

        (hostFails ? stores.host->rejectRead : stores.indexed->refuseRead) = true;
        QVERIFY(!stores.open()->recoverInterruptedWrite().ok());
        QVERIFY(QFile::exists(fakes::pendingWritePath()));
        QCOMPARE(stores.host->item(keys::vaultIv), kAfter.iv);
        QCOMPARE(stores.indexed->text(keys::vaultIv), kAfter.iv);
        QCOMPARE(hostFails ? stores.host->item(keys::vaultData)
                           : stores.indexed->text(keys::vaultData),
                 kBefore.encryptedData);

        (hostFails ? stores.host->rejectRead : stores.indexed->refuseRead) = false;
        QVERIFY(stores.open()->recoverInterruptedWrite().ok());
        QVERIFY(!QFile::exists(fakes::pendingWritePath()));
        QCOMPARE(stores.host->item(keys::vaultData), kBefore.encryptedData);
        QCOMPARE(stores.indexed->text(keys::vaultData), kBefore.encryptedData);
        QCOMPARE(stores.host->item(keys::vaultIv), kBefore.iv);
    }

    // Temporary files of item saves and undo records cut short by a crash go at the next
    // start; those of other files and item files themselves stay.
    void startUpRemovesAbandonedTemporaryFiles()
    {
        TemporaryHome home;
        const QString items = home.itemDirectory();
        QVERIFY(QDir().mkpath(items));
        const QString web = webDataDirectory();
        const QStringList leftovers{items + "/pw_vault_data.dat.tmp-1f2e3d",
                                    web + "/pending-write.json.tmp-abc"};
        const QStringList kept{items + "/pw_vault_iv.dat", items + "/notes.txt.tmp-12",
                               items + "/pw_vault_salt.dat.tmp-xyz"};
        for (const QString& path : leftovers + kept) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        FakeStores stores;
        QVERIFY(stores.open()->recoverInterruptedWrite().ok());
        for (const QString& path : leftovers)
            QVERIFY2(!QFile::exists(path), qPrintable(path));
        for (const QString& path : kept)
            QVERIFY2(QFile::exists(path), qPrintable(path));
    }

    // writeItems runs a pending recovery first, so a crash is undone even when the program
    // goes straight to its next write.
    void nextWriteUndoesAnInterruptedOne()
    {
        TemporaryHome home;
        auto stores = storesHolding(kBefore);
        QVERIFY(crashesAfter(*stores, 5, [&] { (void)stores->open()->writeVaultRecord(kAfter); }));

        auto restarted = stores->open();
        QVERIFY(restarted->writeItems({{keys::pinSalt, QStringLiteral("cGlu")}}).ok());

        QVERIFY(readState(*restarted) == stateOf(kBefore));
        QCOMPARE(restarted->readItem(keys::pinSalt).value(), QStringLiteral("cGlu"));
        QVERIFY(!QFile::exists(fakes::pendingWritePath()));
    }

    // A record that cannot be read is set aside, so that it blocks no later write.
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
};

CLAVORA_TEST_MAIN(TestCrashRecovery)
#include "tst_CrashRecovery.moc"
