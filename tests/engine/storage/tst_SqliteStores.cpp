/*
 * Runs the SQLite local storage and IndexedDB stores on real files in a temporary home, then both
 * together with the item files under RedundantStore. Tests write through a store object and look
 * at the outcome through a fresh object, or through a raw SQLite connection opened by the helpers
 * at the top. The order matters in many of them: the first object is closed before the next one
 * opens, so that what is read must come from the file. Some tests prepare a file first, such as
 * one in write-ahead mode or one that is no database, and then see how the store takes it.
 */
#include "CommandBridge.h"
#include "TemporaryHome.h"
#include "TestMain.h"
#include "storage/RedundantStore.h"
#include "storage/SqliteIndexedDatabase.h"
#include "storage/SqliteLocalStorage.h"
#include "storage/StorageKeys.h"
#include "storage/StoragePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <sqlite3.h>

using namespace clavora::engine;

namespace {

// Gives null on failure, after logging the reason, so callers check the pointer before they use
// it.
std::unique_ptr<SqliteLocalStorage> openLocal(const QString& folder)
{
    auto opened = SqliteLocalStorage::open(folder + QStringLiteral("/local-storage.sqlite"));
    if (!opened) {
        qWarning("open failed: %s", qPrintable(opened.error().message));
        return nullptr;
    }
    // A unique_ptr cannot be copied, so the result is turned into an rvalue to let the pointer
    // move out.
    return std::move(opened).value();
}

// Walks the storage by index, as a web page would. The optional is dereferenced unchecked, so
// key() must give a key for each index below length().
QStringList keysInOrder(LocalStorage& storage)
{
    QStringList keys;
    for (qsizetype i = 0; i < storage.length().value(); ++i)
        keys << *storage.key(i).value();
    return keys;
}

// Runs SQL on a database file with a connection of the test's own.
bool runSql(const QString& file, const char* sql)
{
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // SQLite usually hands out a connection even when opening fails, so it is closed on both
    // paths; closing a null one does nothing.
    sqlite3_close(db);
    return ok;
}

// The first column of the first row a query gives, read with a connection of the test's own;
// empty when the file cannot be opened or the query gives no row.
QByteArray firstValue(const QString& file, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    QByteArray value;
    if (sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    // The text belongs to the statement, so it has been copied into value before this point. The
    // statement goes before the connection, because sqlite3_close() refuses to close one that
    // still has statements.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// Whether SQLite finds the database file sound.
bool integrityOk(const QString& file)
{
    return firstValue(file, "PRAGMA integrity_check") == "ok";
}

// Gives -1 when the file or the table cannot be read: firstValue() is then empty and does not
// convert to a number. A 0 thus means a table that exists and has no rows.
int rowCount(const QString& file)
{
    bool ok = false;
    const int count = firstValue(file, "SELECT count(*) FROM secure_storage").toInt(&ok);
    return ok ? count : -1;
}

// As in rowCount(), -1 marks a failed read, which keeps it apart from 0, the version of a database
// that never had one set.
int userVersion(const QString& file)
{
    bool ok = false;
    const int version = firstValue(file, "PRAGMA user_version").toInt(&ok);
    return ok ? version : -1;
}

} // namespace

// The tests create their TemporaryHome before they call webDataDirectory(), since that folder lies
// under the home in use.
class TestSqliteStores : public QObject {
    Q_OBJECT

private slots:
    // Updating a key keeps its place, while removing it and setting it again moves it to the end.
    // From b, a, c, the update of b changes nothing in the order and the return of a gives b, c,
    // a.
    void localStorageKeepsInsertionOrderAcrossReopen()
    {
        TemporaryHome home;
        const QString folder = webDataDirectory();
        {
            auto local = openLocal(folder);
            QVERIFY(local);
            QVERIFY(local->setItem(QStringLiteral("b"), QStringLiteral("1")).ok());
            QVERIFY(local->setItem(QStringLiteral("a"), QStringLiteral("2")).ok());
            QVERIFY(local->setItem(QStringLiteral("c"), QStringLiteral("3")).ok());
            QVERIFY(local->setItem(QStringLiteral("b"), QStringLiteral("updated")).ok());
            QVERIFY(local->removeItem(QStringLiteral("a")).ok());
            QVERIFY(local->setItem(QStringLiteral("a"), QStringLiteral("back")).ok());
            // Removing a key that does not exist counts as success.
            QVERIFY(local->removeItem(QStringLiteral("never there")).ok());
            QVERIFY(local->setItem(QStringLiteral("clé 🔑"), QStringLiteral("valeur ✓ 𝄞")).ok());
            QVERIFY(local->setItem(QStringLiteral("empty"), QString()).ok());
            QCOMPARE(keysInOrder(*local), (QStringList{"b", "c", "a", "clé 🔑", "empty"}));
            // Five keys have the indexes 0 to 4, so 5 is the first one past the end. Both this and
            // a negative index give no key rather than an error.
            QCOMPARE(local->key(5).value(), std::nullopt);
            QCOMPARE(local->key(-1).value(), std::nullopt);
        }
        auto reopened = openLocal(folder);
        QVERIFY(reopened);
        QCOMPARE(keysInOrder(*reopened), (QStringList{"b", "c", "a", "clé 🔑", "empty"}));
        QCOMPARE(reopened->getItem(QStringLiteral("b")).value(), QStringLiteral("updated"));
        QCOMPARE(reopened->getItem(QStringLiteral("clé 🔑")).value(), QStringLiteral("valeur ✓ 𝄞"));
        // An empty text is a value of its own and must not come back as a missing item.
        QCOMPARE(reopened->getItem(QStringLiteral("empty")).value(), QString());
        QCOMPARE(reopened->getItem(QStringLiteral("missing")).value(), std::nullopt);
    }

    void localStorageQuotaLikeABrowser()
    {
        TemporaryHome home;
        const QString folder = webDataDirectory();
        auto local = openLocal(folder);
        QVERIFY(local);
        const QString key = QStringLiteral("k");
        // 2 bytes per code unit of key and value: exactly the quota fits.
        const QString fits(SqliteLocalStorage::quotaBytes / 2 - key.size(), QLatin1Char('x'));
        QVERIFY(local->setItem(key, fits).ok());
        QCOMPARE(local->usedBytes(), SqliteLocalStorage::quotaBytes);

        // One more unit costs two bytes, which is already over the quota.
        const QString tooLong = fits + QLatin1Char('y');
        const auto refused = local->setItem(key, tooLong);
        QVERIFY(!refused.ok());
        // The key counts as well: "other" with an empty value still needs 10 bytes, and no room is
        // left.
        QVERIFY(!local->setItem(QStringLiteral("other"), QString()).ok());
        // A refused write must leave the earlier value and the number of items as they were.
        QCOMPARE(local->getItem(key).value(), fits);
        QCOMPARE(local->length().value(), 1);

        // Replacing counts the difference; removing frees the room.
        QVERIFY(local->setItem(key, QStringLiteral("short")).ok());
        // Five units of "short" and one of the key make 6 units, or 12 bytes.
        QCOMPARE(local->usedBytes(), 2 * 6);
        QVERIFY(local->setItem(QStringLiteral("other"), QString(1000, QLatin1Char('z'))).ok());
        QVERIFY(local->removeItem(key).ok());
        QCOMPARE(local->usedBytes(), 2 * (5 + 1000));

        // The first object is closed so that the total cannot come from its memory; the reopened
        // one has to work out the same 2010 bytes from the file.
        local.reset();
        auto reopened = openLocal(folder);
        QCOMPARE(reopened->usedBytes(), 2 * (5 + 1000));
        QCOMPARE(keysInOrder(*reopened), QStringList{"other"});
    }

    void localStorageFailsOnAFileThatIsNoDatabase()
    {
        TemporaryHome home;
        QFile file(webDataDirectory() + QStringLiteral("/local-storage.sqlite"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // SQLite does not read a file when it merely opens it, so open() has to touch the content
        // before it can report this failure.
        file.write(QByteArray(4096, 'x'));
        file.close();
        QVERIFY(!SqliteLocalStorage::open(file.fileName()).ok());
    }

    // Covers the basic contract of the store: a missing key reads as absent, a second put replaces
    // the first, and an empty text is kept as a text.
    void indexedDatabaseLayoutAndPersistence()
    {
        TemporaryHome home;
        const QString file = webDataDirectory() + QStringLiteral("/clavora_db.sqlite");
        {
            SqliteIndexedDatabase db(file);
            QCOMPARE(db.get(QStringLiteral("k")).value(), std::nullopt);
            QCOMPARE(db.holdsText(QStringLiteral("k")).value(), false);
            QVERIFY(db.put(QStringLiteral("k"), QStringLiteral("v1")).ok());
            QVERIFY(db.put(QStringLiteral("k"), QStringLiteral("v2 é")).ok());
            QVERIFY(db.put(QStringLiteral("empty"), QString()).ok());
            // Keys and values are bound, never spliced into SQL.
            QVERIFY(db.put(QStringLiteral("x'); DROP TABLE secure_storage; --"),
                           QStringLiteral("'); DELETE FROM secure_storage; --"))
                        .ok());
        }
        // The object above is gone by now, and the raw connection sees the schema version it left
        // in the file.
        QCOMPARE(userVersion(file), 1);

        // A new object holds nothing of the first one: what it reads was committed.
        SqliteIndexedDatabase reopened(file);
        QCOMPARE(reopened.get(QStringLiteral("k")).value(), QStringLiteral("v2 é"));
        QCOMPARE(reopened.get(QStringLiteral("empty")).value(), QString());
        QCOMPARE(reopened.get(QStringLiteral("x'); DROP TABLE secure_storage; --")).value(),
                 QStringLiteral("'); DELETE FROM secure_storage; --"));
        QVERIFY(reopened.remove(QStringLiteral("k")).ok());
        // The second removal finds nothing and still succeeds.
        QVERIFY(reopened.remove(QStringLiteral("k")).ok());
        QCOMPARE(reopened.get(QStringLiteral("k")).value(), std::nullopt);
    }

    // A large value replacing another is written once: its pages come from free pages of the
    // file and the pages it replaces are freed unwritten, so the journal takes only the few
    // small pages that point to it, never a copy of the old value, and the file holds at most
    // two values' pages however many puts there are. There is no write-ahead log, whose
    // folding back would write every value a second time.
    void indexedDatabaseWritesALargeValueOnce_data()
    {
        QTest::addColumn<bool>("sameLength");
        QTest::newRow("same length each time") << true;
        QTest::newRow("length changing") << false;
    }
    void indexedDatabaseWritesALargeValueOnce()
    {
        QFETCH(bool, sameLength);
        TemporaryHome home;
        const QString file = webDataDirectory() + QStringLiteral("/clavora_db.sqlite");
        SqliteIndexedDatabase db(file);
        // A value of 20 pages is 1310720 bytes. The journal limit of 6 pages is 393216 bytes, so a
        // copy of an old value in the journal would break it; the file may reach 46 pages, two
        // values and the same margin.
        constexpr qint64 pageSize = 65536;
        constexpr qint64 valuePages = 20;
        constexpr qint64 fewPages = 6;
        for (int i = 0; i < 6; ++i) {
            // With changing lengths the rounds cycle through 1310720, 1240720 and 1170720
            // characters, so the pages freed by one value do not match the next one exactly.
            const qsizetype length = valuePages * pageSize - (sameLength ? 0 : (i % 3) * 70000);
            // A different letter per round makes a value left over from the round before visible.
            const QString value(length, QChar(u'a' + i));
            // A small row is rewritten between the large ones to check that moving the large value
            // about does not disturb its neighbour.
            QVERIFY(db.put(QStringLiteral("pw_vault_iv"), QString::number(i)).ok());
            QVERIFY(db.put(keys::vaultData, value).ok());
            QCOMPARE(db.get(keys::vaultData).value(), value);
            // The size of a file that does not exist is 0, so a journal deleted after the commit
            // passes as well.
            const qint64 journal = QFileInfo(file + QStringLiteral("-journal")).size();
            QVERIFY2(journal <= fewPages * pageSize, qPrintable(QString::number(journal)));
            const qint64 size = QFileInfo(file).size();
            QVERIFY2(size <= (2 * valuePages + fewPages) * pageSize,
                     qPrintable(QString::number(size)));
            QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));
        }
        QCOMPARE(SqliteIndexedDatabase(file).get(QStringLiteral("pw_vault_iv")).value(),
                 QStringLiteral("5"));
        QVERIFY(integrityOk(file));
        // Only the small row and the vault item may remain, so no row under a temporary key is
        // left behind.
        QCOMPARE(rowCount(file), 2);
    }

    // A database that an earlier build left on a write-ahead log, with values in the log, is
    // read as it is and moves to the journal at the first connection.
    void indexedDatabaseLeavesAnEarlierWriteAheadLog()
    {
        TemporaryHome home;
        const QString file = webDataDirectory() + QStringLiteral("/clavora_db.sqlite");
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
        sqlite::Database earlier(raw);
        // The page size is set first because it can no longer change once the database is in
        // write-ahead mode.
        QVERIFY(!sqlite::execute(earlier.get(),
                                 "PRAGMA page_size=65536; PRAGMA journal_mode=WAL;"
                                 "CREATE TABLE secure_storage (key TEXT PRIMARY KEY, value);"
                                 "PRAGMA user_version = 1;"
                                 "INSERT INTO secure_storage VALUES ('k', 'dans le journal');",
                                 QString()));
        // Without this option, closing the last connection would fold the log into the database
        // and delete it, and there would be no log left to test.
        QVERIFY(sqlite3_db_config(earlier.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) ==
                SQLITE_OK);
        earlier.reset();
        // Confirms the starting point: the log outlived the connection and still has content.
        QVERIFY(QFileInfo(file + QStringLiteral("-wal")).size() > 0);

        SqliteIndexedDatabase db(file);
        QCOMPARE(db.get(QStringLiteral("k")).value(), QStringLiteral("dans le journal"));
        QVERIFY(db.put(keys::vaultData, QString(200000, QLatin1Char('v'))).ok());
        // The connection is still open here, so the log is gone because the mode changed and not
        // because of a close.
        QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));
        QFile header(file);
        QVERIFY(header.open(QIODevice::ReadOnly));
        // Bytes 18 and 19 of the header: 1 for a rollback journal, 2 for a write-ahead log.
        QCOMPARE(header.read(20).mid(18), QByteArray("\x01\x01", 2));
        // The value that was only in the log has to survive the change of mode and the large put
        // after it.
        QCOMPARE(db.get(QStringLiteral("k")).value(), QStringLiteral("dans le journal"));
        QCOMPARE(db.get(keys::vaultData).value(), QString(200000, QLatin1Char('v')));
    }

    // A large value goes in under a stand-in key first; a row that holds that key already is
    // left alone, and the value is then replaced in place.
    void indexedDatabaseKeepsARowUnderTheStandInKey()
    {
        TemporaryHome home;
        const QString file = webDataDirectory() + QStringLiteral("/clavora_db.sqlite");
        SqliteIndexedDatabase db(file);
        // The same length as the real key, with the first character replaced by U+0001.
        const QString standIn = QChar(u'\x01') + keys::vaultData.mid(1);
        QVERIFY(db.put(standIn, QStringLiteral("voisin")).ok());
        const QString value(300000, QLatin1Char('w'));
        QVERIFY(db.put(keys::vaultData, value).ok());
        // The first put adds the row and this one replaces it; both meet the occupied key, and
        // neither may overwrite or remove the neighbour.
        QVERIFY(db.put(keys::vaultData, value + QLatin1Char('x')).ok());
        QCOMPARE(db.get(keys::vaultData).value(), value + QLatin1Char('x'));
        QCOMPARE(db.get(standIn).value(), QStringLiteral("voisin"));
        QCOMPARE(rowCount(file), 2);
    }

    // A process killed at any moment of a put of a large value leaves a sound database that
    // holds one of the values put, whole.
    void indexedDatabaseSurvivesAKilledPut()
    {
        // The file is kept from round to round, so later rounds also start from whatever the
        // previous kill left behind.
        TemporaryHome home;
        const QString file = webDataDirectory() + QStringLiteral("/clavora_db.sqlite");
        // The fixed seed repeats the same delays in each run, though the exact moment of the kill
        // still depends on the machine.
        QRandomGenerator random(20261217);
        for (int round = 0; round < 6; ++round) {
            QProcess writer;
            writer.start(QStringLiteral(CLAVORA_INSTANCE_HELPER),
                         {QStringLiteral("put-loop"), file});
            QVERIFY(writer.waitForStarted());
            // A few puts done, then the kill lands at a moment of the next ones.
            QVERIFY(QTest::qWaitFor(
                [&writer] {
                    // peek() leaves the output in the buffer, so the count covers what has been
                    // printed since the start and the text is still there for the check for
                    // failures below.
                    writer.waitForReadyRead(20);
                    return writer.peek(4096).count("put ") >= 2;
                },
                30000));
            // Waits less than 30 milliseconds, so that the kills fall at different points of a
            // put.
            QThread::usleep(random.bounded(30000));
            writer.kill();
            QVERIFY(writer.waitForFinished());
            QVERIFY2(!writer.readAllStandardOutput().contains("failed"), "a put failed");

            // The check opens the file first, so a journal left by the kill is rolled back here,
            // before the store reads the value.
            QVERIFY(integrityOk(file));
            const auto held = SqliteIndexedDatabase(file).get(keys::vaultData);
            QVERIFY(held.ok() && held.value());
            const QString& value = *held.value();
            QVERIFY(value.size() >= 1000000);
            // A whole value repeats one character. If parts of two puts were mixed, the count of
            // the first character would fall short of the length.
            QCOMPARE(value.count(value.front()), value.size());
            QCOMPARE(rowCount(file), 1);
        }
    }

    // The rows cover the SQLite storage classes other than text, all under the key that is read
    // afterwards.
    void indexedDatabaseSkipsValuesThatAreNoText_data()
    {
        QTest::addColumn<QByteArray>("sql");
        QTest::newRow("integer") << QByteArray("INSERT INTO secure_storage VALUES ('k', 42)");
        QTest::newRow("real") << QByteArray("INSERT INTO secure_storage VALUES ('k', 1.5)");
        QTest::newRow("blob") << QByteArray("INSERT INTO secure_storage VALUES ('k', x'6869')");
        QTest::newRow("null") << QByteArray("INSERT INTO secure_storage VALUES ('k', NULL)");
    }
    void indexedDatabaseSkipsValuesThatAreNoText()
    {
        QFETCH(QByteArray, sql);
        TemporaryHome home;
        const QString file = webDataDirectory() + QStringLiteral("/clavora_db.sqlite");
        SqliteIndexedDatabase db(file);
        // This put comes first because the raw insert needs the table to exist.
        QVERIFY(db.put(QStringLiteral("other"), QStringLiteral("v")).ok());
        QVERIFY(runSql(file, sql.constData()));

        const auto value = db.get(QStringLiteral("k"));
        // A value of another type reads as absent and is not an error, so holdsText() also answers
        // false.
        QVERIFY(value.ok());
        QCOMPARE(value.value(), std::nullopt);
        QCOMPARE(db.holdsText(QStringLiteral("k")).value(), false);
        // A put replaces it with a text.
        QVERIFY(db.put(QStringLiteral("k"), QStringLiteral("t")).ok());
        QCOMPARE(db.get(QStringLiteral("k")).value(), QStringLiteral("t"));
    }

    void indexedDatabaseRefusesWhatItCannotOpen_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: a newer version instead
        QTest::newRow("newer version") << QByteArray();
        QTest::newRow("not a database") << QByteArray(4096, 'x');
    }
    void indexedDatabaseRefusesWhatItCannotOpen()
    {
        QFETCH(QByteArray, content);
        TemporaryHome home;
        const QString file = webDataDirectory() + QStringLiteral("/clavora_db.sqlite");
        // An empty content selects the case of a valid database with schema version 2, one above
        // the version this store writes.
        if (content.isEmpty()) {
            QVERIFY(runSql(file, "CREATE TABLE secure_storage (key TEXT PRIMARY KEY, value);"
                                 "PRAGMA user_version = 2;"));
        } else {
            QFile raw(file);
            QVERIFY(raw.open(QIODevice::WriteOnly));
            raw.write(content);
        }
        // The constructor reports no failure itself; it shows in the results of put() and get(),
        // which must both refuse, the read with a message.
        SqliteIndexedDatabase db(file);
        QVERIFY(!db.put(QStringLiteral("k"), QStringLiteral("v")).ok());
        const auto read = db.get(QStringLiteral("k"));
        QVERIFY(!read.ok());
        QVERIFY(!read.error().message.isEmpty());
    }

    // The three real stores together: where each lives, and each serving alone.
    void realStoresServeOneAnother()
    {
        TemporaryHome home;
        clavora::host::CommandBridge bridge([](const QUrl&) { return false; });
        const QString value(400000, QLatin1Char('Q'));
        {
            // The store lives only in this block, so its files are closed before the checks below
            // look at them.
            auto store = RedundantStore::openDefault(bridge.invoker());
            QVERIFY(
                store->writeVaultRecord({value, QStringLiteral("c2FsdA=="), QStringLiteral("aXY=")})
                    .ok());
        }
        const QString folder = home.dataHome() + QStringLiteral("/com.clavora.v10-webdata");
        QCOMPARE(webDataDirectory(), folder);
        // QFile permissions are hexadecimal flags: 0x0070 covers the group and 0x0007 everyone
        // else. None of them may be set, which leaves the folder to its owner.
        QCOMPARE(QFileInfo(folder).permissions() & 0x0077, QFile::Permissions());
        QVERIFY(QFile::exists(folder + QStringLiteral("/local-storage.sqlite")));
        QVERIFY(QFile::exists(folder + QStringLiteral("/clavora_db.sqlite")));
        // The pending-write file must be gone once the whole record has been written.
        QVERIFY(!QFile::exists(folder + QStringLiteral("/pending-write.json")));
        QVERIFY(QFile::exists(home.itemDirectory() + QStringLiteral("/pw_vault_data.dat")));

        // With the item file gone, the value has to come from one of the two databases. The store
        // opened for this read ends with the statement, so the database file is no longer in use
        // when it is removed next.
        QVERIFY(QFile::remove(home.itemDirectory() + QStringLiteral("/pw_vault_data.dat")));
        QCOMPARE(RedundantStore::openDefault(bridge.invoker())->readItem(keys::vaultData).value(),
                 value);
        QVERIFY(QFile::remove(folder + QStringLiteral("/clavora_db.sqlite")));
        // Only local storage still has the vault data now, where 400000 units take three pieces,
        // so this read also checks that they are joined again.
        auto store = RedundantStore::openDefault(bridge.invoker());
        QCOMPARE(store->readItem(keys::vaultData).value(), value);
        const auto record = store->readVaultRecord().value();
        QVERIFY(record);
        QCOMPARE(record->salt, QStringLiteral("c2FsdA=="));

        // Healing puts the item back where it went missing.
        store->healMissingItems(RedundantStore::vaultRecordItems(*record));
        QFile restored(home.itemDirectory() + QStringLiteral("/pw_vault_data.dat"));
        QVERIFY(restored.open(QIODevice::ReadOnly));
        // The item file holds the plain UTF-8 bytes of the text, with nothing around them.
        QCOMPARE(restored.readAll(), value.toUtf8());
        // The database file was removed above, so healing had to create it anew. A second object
        // reads it while the store is still open, which shows that the value was committed.
        QCOMPARE(SqliteIndexedDatabase(folder + QStringLiteral("/clavora_db.sqlite"))
                     .get(keys::vaultData)
                     .value(),
                 value);
    }
};

CLAVORA_TEST_MAIN(TestSqliteStores)
#include "tst_SqliteStores.moc"
