/*
 * Runs a test process and a helper process against the same stores, to check that a save in one
 * never hides or spoils the vault for the other. A block of its own seeds the stores and closes
 * that store before the helper starts; the test then opens its own while the helper works. The two
 * sides meet through the helper's arguments, its standard output and the shared storage. The first
 * test lets the helper save freely, the second stops it inside a write and then kills it.
 */
#include "TestMain.h"
// Two running instances on one set of stores, each a real process: the helper program plays
// the other instance (see InstanceHelper.cpp).

#include "CommandBridge.h"
#include "ItemStore.h"
#include "TemporaryHome.h"
#include "storage/RedundantStore.h"
#include "storage/StorageKeys.h"
#include "storage/StoragePaths.h"
#include "vault/VaultOperations.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>

using namespace clavora;
using namespace clavora::engine;

namespace {

const QString kPassword = QStringLiteral("motdepasse");

// Reads the item directly, past RedundantStore, so a test sees what is stored even while the store
// refuses to read. A result of another kind and an empty optional both give "<absent>", which
// equals neither salt.
QString hostItem(const QString& key)
{
    const auto held = host::ItemStore::read(key);
    const auto* value = std::get_if<std::optional<QString>>(&held);
    return value && *value ? **value : QStringLiteral("<absent>");
}

// One folder with the file is enough for true, so a false result means that no coordination
// directory still holds a record.
bool pendingWriteExists()
{
    for (const QString& folder : coordinationDirectories()) {
        if (QFile::exists(folder + QLatin1Char('/') + RedundantStore::pendingWriteFileName))
            return true;
    }
    return false;
}

} // namespace

class TestTwoInstances : public QObject {
    Q_OBJECT

    host::CommandBridge m_bridge{[](const QUrl&) { return false; }};

    // Builds a new store on each call, as a newly started program would. The invoker comes from
    // m_bridge, a member that outlives the stores local to a test.
    std::unique_ptr<RedundantStore> openStore() const
    {
        return RedundantStore::openDefault(m_bridge.invoker());
    }

private slots:
    // One instance saves in a loop while another starts and unlocks again and again: every
    // start sees the vault, every unlock succeeds, and every save reported done is there.
    void unlocksWhileAnotherInstanceSaves()
    {
        TemporaryHome home;
        {
            auto store = openStore();
            QVERIFY(createVault(*store, kPassword, {"q1", "q2"}, {"a", "b"}).ok());
        }

        constexpr int kSaves = 120;
        QProcess saver;
        saver.start(QStringLiteral(CLAVORA_INSTANCE_HELPER),
                    {QStringLiteral("save-loop"), kPassword, QString::number(kSaves)});
        QVERIFY(saver.waitForStarted());

        int unlocks = 0;
        QStringList failures;
        // Problems are collected rather than checked here: a failing QVERIFY would return at once
        // and destroy the QProcess while the helper still saves.
        while (saver.state() != QProcess::NotRunning) {
            auto store = openStore();
            const StartupOutcome started = runStartupTest(*store);
            if (!started.vaultExists || !started.recoveryQuestions)
                failures.append(QStringLiteral("start-up %1").arg(unlocks));
            auto session = unlockVault(*store, kPassword);
            if (!session)
                failures.append(
                    QStringLiteral("unlock %1: %2").arg(unlocks).arg(session.error().message));
            ++unlocks;
            // Returns at once but lets QProcess notice the helper's exit. The loop runs no event
            // loop of its own, so state() could otherwise stay at Running for good.
            saver.waitForFinished(0);
        }
        QCOMPARE(saver.exitStatus(), QProcess::NormalExit);
        QCOMPARE(saver.exitCode(), 0);

        int lastSaved = 0;
        int saves = 0;
        // "saved 12" gives 12, the number after six characters. The empty piece behind the last
        // line break is skipped; other text counts as a failure.
        for (const QByteArray& line : saver.readAllStandardOutput().split('\n')) {
            if (line.startsWith("saved ")) {
                lastSaved = line.mid(6).toInt();
                ++saves;
            } else if (!line.isEmpty()) {
                failures.append(QString::fromUtf8(line));
            }
        }
        qInfo("%d saves done while %d starts and unlocks ran", saves, unlocks);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
        QCOMPARE(saves, kSaves);
        QVERIFY(unlocks >= 2);

        auto store = openStore();
        auto session = unlockVault(*store, kPassword);
        QVERIFY(session.ok());
        QSet<QString> ids;
        for (const Json& entry : *session.value()->document.passwords)
            ids.insert(QString::fromStdString(entry["id"].get<std::string>()));
        // Ids from early saves must outlast all later ones, so a save that overwrote another's
        // entry shows up as a gap.
        for (int i = 1; i <= lastSaved; ++i)
            QVERIFY2(ids.contains(QStringLiteral("e%1").arg(i)), qPrintable(QString::number(i)));
    }

    // The record of a write still under way belongs to its writer; once the writer is gone,
    // the next start restores what the write found.
    void aLiveWritersRecordIsLeftAloneAndADeadOnesIsReplayed()
    {
        TemporaryHome home;
        const QString oldSalt = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA==");
        const QString newSalt = QStringLiteral("BBBBBBBBBBBBBBBBBBBBBB==");
        {
            auto store = openStore();
            QVERIFY(store
                        ->writeVaultRecord({QStringLiteral("ZGF0YQ=="), oldSalt,
                                            QStringLiteral("aXZpdml2aXZpdml2")})
                        .ok());
        }

        QProcess writer;
        writer.start(QStringLiteral(CLAVORA_INSTANCE_HELPER),
                     {QStringLiteral("hold-write"), newSalt});
        QVERIFY(writer.waitForStarted());
        QVERIFY(QTest::qWaitFor(
            [&writer] {
                // Waiting pumps the pipe, and peek leaves the bytes in the buffer, so a word that
                // arrives in parts is matched once it is complete.
                writer.waitForReadyRead(50);
                return writer.peek(64).startsWith("holding");
            },
            30000));
        QVERIFY(pendingWriteExists());

        auto store = openStore();
        store->setLockPatience(std::chrono::milliseconds(300));
        // Another instance's start-up: the writer still works, so nothing is touched.
        QVERIFY(!store->recoverInterruptedWrite().ok());
        // The salt is already the new one at this point, so a successful read could return a
        // half-written record.
        QVERIFY(!store->readVaultRecord().ok());
        QVERIFY(pendingWriteExists());
        QCOMPARE(hostItem(keys::vaultSalt), newSalt);

        writer.kill();
        // kill() only requests the end; recovery must not start before the process is really gone.
        QVERIFY(writer.waitForFinished());
        QVERIFY(store->recoverInterruptedWrite().ok());
        QVERIFY(!pendingWriteExists());
        QCOMPARE(hostItem(keys::vaultSalt), oldSalt);
        auto record = store->readVaultRecord();
        QVERIFY(record.ok() && record.value());
        QCOMPARE(record.value()->salt, oldSalt);
    }
};

CLAVORA_TEST_MAIN(TestTwoInstances)
#include "tst_TwoInstances.moc"
