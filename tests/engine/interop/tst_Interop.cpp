/*
 * Passes vaults to a Node script and takes vaults from it, then compares the documents as text. A
 * directory with one file per vault key is the meeting point: loadItemFiles() brings the script's
 * files into the store, writeItemFiles() puts the store's out. What runNode() returns depends on
 * the command: the expected document after "make", a JSON report after "open" and "unpack". Items
 * loaded straight into the store are followed by a restart of the fixture before the controller is
 * asked about them; an imported backup goes through the controller and has none.
 */
#include "../vault/VaultFixture.h"
#include "TestMain.h"
#include "storage/StorageKeys.h"
#include "vault/VaultDocument.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

using namespace clavora::engine;

// Vaults and backups travel both ways between this engine and an independent implementation
// of the same format on Node's WebCrypto and JSON.stringify (vault-interop.mjs).

namespace {

const QString kPassword = QStringLiteral("mot de passe ✓");
// The script is not given these questions, yet the vaults it makes must carry them: a change here
// has to be made there too.
const QStringList kQuestions = {
    QStringLiteral("Quel est le nom de votre premier animal de compagnie ?"),
    QStringLiteral("Quelle est votre ville de naissance ?")};

QByteArray runNode(const QStringList& arguments)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        qFatal(
            "node is needed for the interoperability test (scripts/install-deps.sh installs it)");
    QProcess process;
    process.start(node, QStringList{QStringLiteral(CLAVORA_INTEROP_SCRIPT)} + arguments);
    // waitForFinished() is false when node did not start or ran longer than 60 seconds; the exit
    // code is looked at only once it is true. qFatal ends the whole test program, as QVERIFY
    // cannot be used in a function that returns a value.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("node failed: %s", process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

void writeItemFiles(RedundantStore& store, const QString& dir)
{
    QDir().mkpath(dir);
    for (const QString& key : allVaultKeys()) {
        QFile file(dir + QLatin1Char('/') + key + QStringLiteral(".item"));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the item files");
        // An absent item becomes an empty file, so the script finds a file for every key but
        // cannot tell absent from empty.
        file.write(store.readItem(key).value().value_or(QString()).toUtf8());
    }
}

void loadItemFiles(RedundantStore& store, const QString& dir)
{
    QList<StoredItem> items;
    for (const QString& key : allVaultKeys()) {
        QFile file(dir + QLatin1Char('/') + key + QStringLiteral(".item"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("missing item file");
        items.append({key, QString::fromUtf8(file.readAll())});
    }
    if (!store.writeItems(items))
        qFatal("cannot store the items");
}

} // namespace

class TestInterop : public QObject {
    Q_OBJECT

private slots:
    void opensVaultsMadeElsewhere_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("current document") << "current";
        QTest::newRow("bare list of entries") << "legacy";
        QTest::newRow("version 7 with an extra member") << "version7";
    }
    void opensVaultsMadeElsewhere()
    {
        QFETCH(QString, layout);
        VaultFixture f;
        const QString dir = f.home.path() + QStringLiteral("/made-elsewhere");
        const QByteArray expected = runNode({QStringLiteral("make"), dir, kPassword, layout});
        loadItemFiles(*f.store(), dir);
        f.restart();
        // isSetup() must be false with a vault in the store, so it cannot be read as meaning that
        // a vault was set up. The questions have to be readable before any unlock.
        QVERIFY(!f.controller->isSetup());
        QCOMPARE(f.controller->recoveryQuestions(), kQuestions);

        QVERIFY(f.unlock(kPassword));
        // Compared as text, not as parsed JSON: the order of members and the way numbers and
        // escapes are written count as well.
        QCOMPARE(QByteArray::fromStdString(documentJson(f.controller->document())), expected);
        QCOMPARE(f.await(f.controller->onUnlockMasterPassword(QStringLiteral("0847"))),
                 QVariant(kPassword));

        f.controller->onLock();
        // Carelessly typed answers, with a leading space, no accents or all capitals, must still
        // recover the password.
        f.controller->onRecover({QStringLiteral(" eleonore"), QStringLiteral("SAINT-ETIENNE")});
        QVERIFY(f.waitIdle());
        QCOMPARE(f.controller->recoveredPassword(), kPassword);
    }

    void vaultsAndBackupsMadeHereOpenElsewhere()
    {
        VaultFixture f;
        f.controller->onSetup(kPassword, kQuestions,
                              {QStringLiteral("Éléonore"), QStringLiteral("Saint-Étienne")});
        QVERIFY(f.waitIdle());
        const QVariantMap tricky{{"id", "e1"},
                                 {"site", QString::fromUtf8("exemple.fr/é")},
                                 {"username", "a\"b\\c"},
                                 {"password", QString::fromUtf8("p\u2028w\u0001😀\t\n")},
                                 {"notes", QString::fromUtf8("</script>\u007f")},
                                 {"createdAt", 1700000000000.0},
                                 {"updatedAt", 1700000000001.0},
                                 {"extra", QVariantList{1, QVariant::fromValue(nullptr), "x"}}};
        QCOMPARE(f.await(f.controller->onSave({tricky})), QVariant(true));
        const QByteArray ourText =
            QByteArray::fromStdString(documentJson(f.controller->document()));
        const QString backup = f.await(f.controller->exportBackup()).toString();

        const QString dir = f.home.path() + QStringLiteral("/made-here");
        writeItemFiles(*f.store(), dir);
        const QJsonObject report =
            QJsonDocument::fromJson(runNode({QStringLiteral("open"), dir, kPassword})).object();
        QCOMPARE(report.value("documentText").toString().toUtf8(), ourText);
        QCOMPARE(report.value("sameText").toBool(), true); // our text is JSON.stringify's own
        QCOMPARE(report.value("masterSecret").toString(), kPassword);
        QCOMPARE(report.value("pinMatches0847").toBool(), true);
        QCOMPARE(report.value("recovered").toString(), kPassword);

        const QString backupFile = f.home.path() + QStringLiteral("/backup.json");
        QFile file(backupFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(backup.toUtf8());
        // Closed before node starts, so that the buffered bytes are in the file it reads.
        file.close();
        const QString unpacked = f.home.path() + QStringLiteral("/unpacked");
        const QJsonObject layout =
            QJsonDocument::fromJson(runNode({QStringLiteral("unpack"), backupFile, unpacked}))
                .object();
        QCOMPARE(layout.value("layoutMatches").toBool(), true);
        QCOMPARE(layout.value("format").toString(), QStringLiteral("ClavoraBackup"));
        // The unpacked backup is opened like the item directory above, which shows that it unlocks
        // with the vault's own password.
        const QJsonObject reopened =
            QJsonDocument::fromJson(runNode({QStringLiteral("open"), unpacked, kPassword}))
                .object();
        QCOMPARE(reopened.value("documentText").toString().toUtf8(), ourText);
    }

    void importsBackupsMadeElsewhere()
    {
        VaultFixture f;
        const QString dir = f.home.path() + QStringLiteral("/elsewhere");
        const QByteArray expected =
            runNode({QStringLiteral("make"), dir, kPassword, QStringLiteral("current")});
        const QString backupFile = f.home.path() + QStringLiteral("/their-backup.json");
        runNode({QStringLiteral("backup"), dir, backupFile});
        QFile file(backupFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // This fixture has had no vault of its own, so what unlocks below can only come from the
        // backup.
        QCOMPARE(f.await(f.controller->onImportBackup(QString::fromUtf8(file.readAll()))),
                 QVariant(true));
        QVERIFY(!f.controller->isSetup());
        QVERIFY(f.unlock(kPassword));
        QCOMPARE(QByteArray::fromStdString(documentJson(f.controller->document())), expected);
    }
};

CLAVORA_TEST_MAIN(TestInterop)
#include "tst_Interop.moc"
