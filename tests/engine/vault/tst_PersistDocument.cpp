/*
 * Checks persistDocument on fake stores that can lose a single item and that log their writes.
 * Each row creates a vault, saves "avant", damages one part of the stored record or none, and then
 * tries to save "après". After damage the save must fail without a write; otherwise the write
 * order, the record and a new unlock are checked.
 */
#include "StoreFakes.h"
#include "TemporaryHome.h"
#include "TestMain.h"
#include "storage/StorageKeys.h"
#include "vault/VaultOperations.h"

#include <QTest>

using namespace clavora::engine;
using fakes::FakeStores;

// A save replaces the sealed document only where a vault record is stored; it then writes the
// salt the session holds, a fresh IV and the document sealed under the session's key.

namespace {

const QString kMasterPassword = QStringLiteral("mot de passe");

VaultDocument documentWith(const char* site)
{
    return normaliseDocument(Json::array({{{"id", "1"}, {"site", site}}}));
}

} // namespace

class TestPersistDocument : public QObject {
    Q_OBJECT

private slots:
    void savesOnlyOverAStoredRecord_data()
    {
        QTest::addColumn<QString>("lostKey"); // empty: nothing lost
        QTest::addColumn<bool>("emptied");    // the item is left as an empty text
        QTest::newRow("record complete") << QString() << false;
        QTest::newRow("sealed data gone") << keys::vaultData << false;
        QTest::newRow("salt gone") << keys::vaultSalt << false;
        // An item that is present but empty must stop the save just as a missing one does.
        QTest::newRow("IV empty") << keys::vaultIv << true;
    }
    void savesOnlyOverAStoredRecord()
    {
        QFETCH(QString, lostKey);
        QFETCH(bool, emptied);
        TemporaryHome home;
        FakeStores stores;
        auto store = stores.open();
        auto session = createVault(*store, kMasterPassword, {"q1", "q2"}, {"a", "b"});
        QVERIFY(session);
        QVERIFY(persistDocument(*store, *session.value(), documentWith("avant")));
        const auto before = store->readVaultRecord().value();
        QVERIFY(before);
        if (emptied) {
            stores.host->items.insert(lostKey, QString()); // served first, as an empty text
        } else if (!lostKey.isEmpty()) {
            // The item is kept in several stores, so it must go from all of them; a copy left
            // behind could be read in its place. Sealed data can also lie in the local store in
            // pieces under chunkPrefix, which are removed with it.
            stores.host->items.remove(lostKey);
            stores.indexed->records.remove(lostKey);
            for (const QString& key : stores.local->keys()) {
                if (key == lostKey ||
                    (lostKey == keys::vaultData && key.startsWith(keys::chunkPrefix)))
                    QVERIFY(stores.local->removeItem(key));
            }
        }
        // Taken after the damage, so that its cost is not counted. It is also used below as an
        // index into the journal, which needs one entry per write spent.
        const qint64 writesBefore = stores.budget->spent();

        const Result<void> saved = persistDocument(*store, *session.value(), documentWith("après"));

        if (!lostKey.isEmpty()) {
            QVERIFY(!saved);
            QCOMPARE(saved.error().message, QStringLiteral("Vault manquant"));
            QCOMPARE(stores.budget->spent(), writesBefore);
            // The session must not end up showing a document that was never stored.
            QCOMPARE(documentJson(session.value()->document), documentJson(documentWith("avant")));
            return;
        }
        QVERIFY(saved);
        // Salt, IV, sealed data, in that order, although the document is sealed meanwhile.
        QStringList hostSaves = stores.budget->journal().sliced(writesBefore);
        // The journal is filtered down to the host's saves, as the order is checked on that store
        // alone.
        hostSaves.removeIf([](const QString& write) { return !write.startsWith(u"host save "); });
        QCOMPARE(hostSaves,
                 (QStringList{"host save " + keys::vaultSalt, "host save " + keys::vaultIv,
                              "host save " + keys::vaultData}));
        QCOMPARE(documentJson(session.value()->document), documentJson(documentWith("après")));
        const auto after = store->readVaultRecord().value();
        QVERIFY(after);
        // The session's key belongs to this salt; with another one stored, the password would lead
        // to a different key at the next unlock.
        QCOMPARE(after->salt, before->salt);
        QVERIFY(after->iv != before->iv);
        // Opens from the password alone, which shows that the stored record works without the
        // session that wrote it.
        auto reopened = unlockVault(*store, kMasterPassword);
        QVERIFY(reopened);
        QCOMPARE(documentJson(reopened.value()->document), documentJson(documentWith("après")));
    }
};

CLAVORA_TEST_MAIN(TestPersistDocument)
#include "tst_PersistDocument.moc"
