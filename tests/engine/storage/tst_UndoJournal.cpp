/*
 * Checks the journal that lets an interrupted write be undone: how entries become bytes, how bytes
 * become entries again, and how the record's file is removed, set aside or tidied up. The tests
 * call free functions on a path inside a fresh QTemporaryDir, so they share no state.
 * writeUndoRecord returns an empty optional on success, whereas parseUndoRecord returns one when
 * the bytes are no record, so std::nullopt means opposite things in the two comparisons.
 */
#include "TestMain.h"
#include "storage/detail/UndoJournal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using clavora::engine::detail::parseUndoRecord;
using clavora::engine::detail::removeUndoRecord;
using clavora::engine::detail::removeUnfinishedUndoRecords;
using clavora::engine::detail::setUndoRecordAside;
using clavora::engine::detail::UndoEntries;
using clavora::engine::detail::writeUndoRecord;

namespace {

QByteArray digestOf(const char* text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256);
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A failing QVERIFY leaves this helper alone, not the test that called it; the test is marked as
// failed but runs on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// The undo record alone: its bytes on disk, which a later version must still read, and the file
// operations around it.
class TestUndoJournal : public QObject {
    Q_OBJECT

private slots:
    // The stored form, byte for byte: a record written before an upgrade is replayed after it.
    void writesTheStoredForm()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("pending-write.json"));
        // The three forms an entry can take: a previous text, no previous value (written as null),
        // and a digest in place of the value. The digest entry stands last, the one position the
        // parser accepts for it.
        const UndoEntries entries{
            {QStringLiteral("pw_vault_iv"), QStringLiteral("aXY="), {}},
            {QStringLiteral("pw_vault_pin_hash"), std::nullopt, {}},
            {QStringLiteral("pw_vault_data"), std::nullopt, digestOf("vault")}};

        QCOMPARE(writeUndoRecord(path, entries), std::nullopt);

        QCOMPARE(contentOf(path), "[{\"key\":\"pw_vault_iv\",\"previous\":\"aXY=\"},"
                                  "{\"key\":\"pw_vault_pin_hash\",\"previous\":null},"
                                  "{\"key\":\"pw_vault_data\",\"previousSha256\":\"" +
                                      digestOf("vault").toBase64() + "\"}]");
        QCOMPARE(parseUndoRecord(contentOf(path)), entries);
    }

    // Whatever the characters of a previous value, it reads back as it was written; an unpaired
    // surrogate, which UTF-8 cannot carry, comes back as U+FFFD.
    void valuesRoundTrip_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("readBack");
        // Brackets, quotes and commas make the value look like JSON itself, so it must come back
        // as text and not as structure. The NUL is added as a QChar and checks that the text is
        // not cut there.
        const QString escapes = QStringLiteral("[\"a\\\"b\",\"c\\\\d\"] / ") +
                                QStringLiteral("tab\tline\ncr\r") + QChar(0) + QChar(0x1F);
        QTest::newRow("JSON escapes and control characters") << escapes << escapes;
        const QString beyondAscii = QStringLiteral("Où êtes-vous né ? 😀 ≠ €");
        QTest::newRow("beyond ASCII") << beyondAscii << beyondAscii;
        // The emoji takes two UTF-16 units, at indexes 4095 and 4096, so a cut after 4096 units
        // falls between its halves. Converting each part alone would turn both halves into U+FFFD.
        QString across(4095, QLatin1Char('x'));
        across += QStringLiteral("😀") + QString(70000, QLatin1Char('y')) + QStringLiteral("é\"");
        QTest::newRow("long, a pair across the writer's slices") << across << across;
        QTest::newRow("unpaired surrogate")
            << QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")
            << QStringLiteral("a\uFFFDb");
        // The previous value here is an empty text, not a missing one: the optional is set, and
        // must not come back as std::nullopt, which stands for an item that did not exist.
        QTest::newRow("empty") << QString() << QString();
    }
    void valuesRoundTrip()
    {
        QFETCH(QString, previous);
        QFETCH(QString, readBack);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("pending-write.json"));

        // The key holds a quote and a non-ASCII letter too, so names need the same escaping as
        // values.
        QCOMPARE(writeUndoRecord(path, {{QStringLiteral("k\"é"), previous, {}}}), std::nullopt);

        const UndoEntries expected{{QStringLiteral("k\"é"), readBack, {}}};
        QCOMPARE(parseUndoRecord(contentOf(path)), expected);
    }

    // Anything other than the stored form is no record: recovery then restores nothing from it.
    void rejectsOtherForms_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray digest = digestOf("vault").toBase64();
        QTest::newRow("cut short") << QByteArray("[{\"key\":\"pw_vault_iv\",\"previous\":");
        QTest::newRow("not an array") << QByteArray("{\"key\":\"k\",\"previous\":null}");
        QTest::newRow("entry not an object") << QByteArray("[\"k\"]");
        QTest::newRow("no key") << QByteArray("[{\"previous\":null}]");
        QTest::newRow("key not a text") << QByteArray("[{\"key\":1,\"previous\":null}]");
        QTest::newRow("no previous value") << QByteArray("[{\"key\":\"k\"}]");
        QTest::newRow("previous value a number") << QByteArray("[{\"key\":\"k\",\"previous\":1}]");
        QTest::newRow("digest not Base64")
            << QByteArray("[{\"key\":\"k\",\"previousSha256\":\"@@@@\"}]");
        // Valid Base64, but one byte short of the 32 that SHA-256 gives, so decoding alone is not
        // enough to accept a digest.
        QTest::newRow("digest of 31 bytes")
            << "[{\"key\":\"k\",\"previousSha256\":\"" + QByteArray(31, 'd').toBase64() + "\"}]";
        // Each entry would be valid by itself; the order alone makes the record unacceptable.
        QTest::newRow("an entry after a digest") << "[{\"key\":\"k\",\"previousSha256\":\"" +
                                                        digest +
                                                        "\"},{\"key\":\"j\",\"previous\":null}]";
    }
    void rejectsOtherForms()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(parseUndoRecord(bytes), std::nullopt);
    }

    // An empty list is a valid record with nothing to restore, distinct from the std::nullopt
    // given for damaged bytes.
    void emptyRecordHasNoEntries() { QCOMPARE(parseUndoRecord("[]"), UndoEntries()); }

    void failedWriteLeavesNothing()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("missing/pending-write.json"));

        // The folder "missing" is not created first, so the file cannot be opened there. A set
        // optional is the reported failure.
        QVERIFY(writeUndoRecord(path, {{QStringLiteral("k"), std::nullopt, {}}}));

        QVERIFY(!QFile::exists(path));
    }

    // Removing a record that is not there is no failure; setting one aside replaces an older
    // damaged one; only the temporary files of the record's own writes are removed.
    void fileOperations()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("pending-write.json"));
        // The two contents differ so that the check below can tell which file ended up under the
        // ".damaged" name.
        writeFile(path, "[");
        writeFile(path + QStringLiteral(".damaged"), "older");

        QVERIFY(setUndoRecordAside(path).ok());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(contentOf(path + QStringLiteral(".damaged")), QByteArray("["));

        writeFile(path, "[]");
        QVERIFY(removeUndoRecord(path).ok());
        QVERIFY(!QFile::exists(path));
        QVERIFY(removeUndoRecord(path).ok());

        const QStringList unfinished{QStringLiteral("pending-write.json.tmp-1f2e3d")};
        // Each name misses one condition: the first has the record's name but another ending, the
        // second has neither, the third has a temporary ending on another file's name. A looser
        // match would delete one of them.
        const QStringList kept{QStringLiteral("pending-write.json.damaged"),
                               QStringLiteral("stores.lock"),
                               QStringLiteral("pw_vault_iv.dat.tmp-12")};
        for (const QString& name : unfinished + kept)
            writeFile(folder.filePath(name), "x");
        removeUnfinishedUndoRecords(path);
        // Both lists are sorted the same way, so the comparison depends on which files remain and
        // not on directory order. The record itself was removed above and is not expected.
        QStringList left = QDir(folder.path()).entryList(QDir::Files);
        left.sort();
        QStringList expected = kept;
        expected.sort();
        QCOMPARE(left, expected);
    }
};

CLAVORA_TEST_MAIN(TestUndoJournal)
#include "tst_UndoJournal.moc"
