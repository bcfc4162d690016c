/*
 * Runs one sequence of vault operations against four store configurations, each leaving a single
 * backend usable. The data rows pick the configuration, storeWith builds it, and the other
 * backends are either null or answer each command with a rejection. The steps go through one store
 * object and depend on their order: each unlock reads what the creation, save or import before it
 * wrote. Results are judged by unlocking again rather than by trusting the answer of the write.
 */
#include "TestMain.h"
// Any one working store carries every operation: creation, a save and a backup import each
// succeed with the other two stores out of order, and read back.

#include "CommandBridge.h"
#include "TemporaryHome.h"
#include "storage/RedundantStore.h"
#include "storage/SqliteIndexedDatabase.h"
#include "storage/SqliteLocalStorage.h"
#include "storage/StoragePaths.h"
#include "vault/Backup.h"
#include "vault/VaultOperations.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace clavora;
using namespace clavora::engine;

namespace {

const QString kPassword = QStringLiteral("motdepasse");

enum class Working { ItemStore, ItemStoreWithoutWebData, Indexed, Local };

// Stands in for the host invoker. The failure comes back as an ordinary rejected reply, not as an
// exception, so the store sees a backend that answers but cannot serve.
host::HostReply outOfOrder(const QString&, const host::HostArguments&)
{
    return host::HostReply::rejection(QStringLiteral("Impossible de lire les données: panne"));
}

// Only the chosen store works; the others fail every call or cannot be opened.
std::unique_ptr<RedundantStore> storeWith(Working working, const host::CommandBridge& bridge)
{
    // The test has already put a file in the folder's place, so the regular opening path is used
    // here and has to cope without it.
    if (working == Working::ItemStoreWithoutWebData)
        return RedundantStore::openDefault(bridge.invoker());
    const QString folder = webDataDirectory();
    if (working == Working::ItemStore)
        return std::make_unique<RedundantStore>(nullptr, bridge.invoker(), nullptr);
    if (working == Working::Indexed)
        return std::make_unique<RedundantStore>(
            nullptr, outOfOrder,
            std::make_shared<SqliteIndexedDatabase>(folder + QStringLiteral("/indexed.sqlite")));
    auto local = SqliteLocalStorage::open(folder + QStringLiteral("/local.sqlite"));
    return std::make_unique<RedundantStore>(std::shared_ptr<LocalStorage>(std::move(local).value()),
                                            outOfOrder, nullptr);
}

// Every entry must carry a string id. The order of the list is kept, so the result can be compared
// directly.
QStringList entryIds(const VaultSession& session)
{
    QStringList ids;
    for (const Json& entry : *session.document.passwords)
        ids.append(QString::fromStdString(entry["id"].get<std::string>()));
    return ids;
}

} // namespace

// Lets the enum travel through QVariant, which addColumn and QFETCH rely on.
Q_DECLARE_METATYPE(Working)

class TestSingleStore : public QObject {
    Q_OBJECT

    host::CommandBridge m_bridge{[](const QUrl&) { return false; }};

private slots:
    void everyOperationSucceedsWithOneStore_data()
    {
        QTest::addColumn<Working>("working");
        QTest::newRow("item store only") << Working::ItemStore;
        QTest::newRow("item store only, no web-data folder") << Working::ItemStoreWithoutWebData;
        QTest::newRow("IndexedDB only") << Working::Indexed;
        QTest::newRow("local storage only") << Working::Local;
    }

    void everyOperationSucceedsWithOneStore()
    {
        QFETCH(Working, working);
        // Declared before any path lookup or store opening below, so it also outlives them.
        TemporaryHome home;
        if (working == Working::ItemStoreWithoutWebData) {
            // A file where the web-data folder belongs: the folder cannot be created.
            const QString web = webDataDirectory();
            // The path is read while the folder can still be used. Once the file blocks it the
            // same call returns an empty string, which the last check of this block confirms.
            QVERIFY(QDir(web).removeRecursively());
            QFile blocker(web);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            QVERIFY(webDataDirectory().isEmpty());
        }
        auto store = storeWith(working, m_bridge);

        auto created = createVault(*store, kPassword, {"q1", "q2"}, {"a", "b"});
        QVERIFY2(created.ok(), created.ok() ? "" : qPrintable(created.error().message));
        QVERIFY(runStartupTest(*store).vaultExists);

        auto session = unlockVault(*store, kPassword);
        QVERIFY(session.ok());
        // Passwords is a shared pointer to a constant list, so the copy gets a new list and the
        // session's own document stays as it was.
        VaultDocument next = session.value()->document;
        next.passwords = std::make_shared<const Json>(Json::array({{{"id", "saved"}}}));
        auto saved = persistDocument(*store, *session.value(), next);
        QVERIFY2(saved.ok(), saved.ok() ? "" : qPrintable(saved.error().message));
        // Unlocking again goes through the store, so the id found comes from the save and not from
        // the session still held above.
        auto reopened = unlockVault(*store, kPassword);
        QVERIFY(reopened.ok());
        QCOMPARE(entryIds(*reopened.value()), QStringList{"saved"});

        // A backup of another vault replaces this one.
        QString backup;
        {
            TemporaryHome other;
            auto source = RedundantStore::openDefault(m_bridge.invoker());
            auto made = createVault(*source, QStringLiteral("autre!"), {"q1", "q2"}, {"c", "d"});
            QVERIFY(made.ok());
            auto text = exportBackup(*source, QDateTime::currentDateTimeUtc());
            QVERIFY(text.ok());
            backup = text.value();
        }
        // The import has to replace the password as well as the content: the first password stops
        // working, and the entry saved earlier is gone because the other vault was empty.
        QVERIFY(importBackup(*store, backup));
        QVERIFY(!unlockVault(*store, kPassword).ok());
        auto imported = unlockVault(*store, QStringLiteral("autre!"));
        QVERIFY(imported.ok());
        QVERIFY(entryIds(*imported.value()).isEmpty());
    }
};

CLAVORA_TEST_MAIN(TestSingleStore)
#include "tst_SingleStore.moc"
