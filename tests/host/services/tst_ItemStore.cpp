/*
 * Checks how items are kept as files: the name made from a key, the exact bytes written, and what
 * a read gives for missing, damaged or replaced content. The store's functions are static and take
 * no directory, so each test that reaches the disk creates a TemporaryHome first and looks at the
 * files below it. A save or remove returns an error or nothing, which is why success is written as
 * a negation. A read gives either an error or an optional text, and readBack() folds these into
 * one string for comparison.
 */
#include "FileIo.h"
#include "ItemStore.h"
#include "TemporaryHome.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using clavora::host::HostError;
using clavora::host::ItemStore;

class TestItemStore : public QObject {
    Q_OBJECT

private:
    // Gives the text itself, "<null>" for an item that does not exist, or "error: " and the
    // message. An empty item gives an empty string and so stays distinct from a missing one.
    static QString readBack(const QString& key)
    {
        auto result = ItemStore::read(key);
        if (auto* error = std::get_if<HostError>(&result))
            return QStringLiteral("error: ") + error->message;
        const auto& text = std::get<std::optional<QString>>(result);
        return text ? *text : QStringLiteral("<null>");
    }

private slots:
    void fileNames_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("vault item") << "pw_vault_data"
                                    << "pw_vault_data.dat";
        QTest::newRow("letters digits dash") << "Ab-9_z"
                                             << "Ab-9_z.dat";
        QTest::newRow("dot slash") << "a.b"
                                   << "a_b.dat";
        QTest::newRow("accented last letter") << QString::fromUtf8("abé") << "ab_.dat";
        // The emoji takes two UTF-16 units in a QString but gives one underscore, so replacement
        // goes by whole characters and not by QChar.
        QTest::newRow("astral character is one _") << QString::fromUtf8("😀") << "_.dat";
        // Dots and separators are each replaced: the six characters before the x become six
        // underscores, and no part of the key can lead to another directory.
        QTest::newRow("path-like") << "..\\..\\x"
                                   << "______x.dat";
        QTest::newRow("unix path") << "../../etc/passwd"
                                   << "______etc_passwd.dat";
        QTest::newRow("colon and drive") << "C:x"
                                         << "C_x.dat";
        // The name left over starts with a dot, which makes it a hidden file. The directory
        // listings in these tests therefore ask for QDir::Hidden.
        QTest::newRow("empty key") << ""
                                   << ".dat";
    }
    void fileNames()
    {
        QFETCH(QString, key);
        QFETCH(QString, fileName);
        QCOMPARE(ItemStore::fileNameForKey(key), fileName);
    }

    void roundTrips_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("three letters") << "pw_vault_data"
                                       << "abc"
                                       << "pw_vault_data.dat";
        QTest::newRow("empty value") << "k"
                                     << ""
                                     << "k.dat";
        QTest::newRow("non-ASCII value") << "q" << QString::fromUtf8("Éléonore ≠ 😀") << "q.dat";
        QTest::newRow("empty key") << ""
                                   << "x"
                                   << ".dat";
        QTest::newRow("path-like key stays inside") << "..\\..\\x"
                                                    << "v"
                                                    << "______x.dat";
        // Long enough to be written and read back in several blocks.
        QString mixed;
        // Each round adds 7 UTF-16 units and 12 UTF-8 bytes, with sequences of one to four bytes.
        // The loop stops at 300006 units, which makes a file of 514296 bytes.
        while (mixed.size() < 300000)
            mixed += QString::fromUtf8("abcé€😀");
        QTest::newRow("long text beyond ASCII") << "big" << mixed << "big.dat";
    }
    void roundTrips()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, fileName);
        TemporaryHome home;
        QVERIFY(!ItemStore::save(key, value));
        QCOMPARE(readBack(key), value);

        QFile file(home.itemDirectory() + QLatin1Char('/') + fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), value.toUtf8()); // no BOM, header or newline
        // The item's file must be alone in the directory, so a temporary file left behind by the
        // save would fail here.
        QCOMPARE(QDir(home.itemDirectory()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{fileName});
    }

    // Text is encoded as UTF-8 with an unpaired surrogate as U+FFFD, which reads back as such.
    void unpairedSurrogateIsStoredAsReplacementCharacter_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("bytes");
        // The literals are split because a hex escape takes in every hex digit that follows: in
        // one piece, the "b" would become part of the escape.
        QTest::newRow("high alone") << QString::fromUtf16(u"a\xD800"
                                                          u"b")
                                    << QByteArray("a\xEF\xBF\xBD"
                                                  "b");
        QTest::newRow("low alone") << QString::fromUtf16(u"a\xDC00") << QByteArray("a\xEF\xBF\xBD");
        QTest::newRow("high at the end")
            << QString::fromUtf16(u"ab\xD83D") << QByteArray("ab\xEF\xBF\xBD");
    }
    void unpairedSurrogateIsStoredAsReplacementCharacter()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, bytes);
        TemporaryHome home;
        QVERIFY(!ItemStore::save(QStringLiteral("k"), value));
        QFile file(home.itemDirectory() + QStringLiteral("/k.dat"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        // The replacement is lossy: the read gives U+FFFD, not the surrogate that was passed to
        // save().
        QCOMPARE(readBack(QStringLiteral("k")), QString::fromUtf8(bytes));
    }

    // The name mapping is not one-to-one: "a.b", "a_b" and "a/b" all lead to a_b.dat, so a save
    // under one of them replaces what the others read. Keys that must stay apart have to differ in
    // more than replaced characters.
    void sharedFileForKeysThatDifferInReplacedCharacters()
    {
        TemporaryHome home;
        QVERIFY(!ItemStore::save(QStringLiteral("a.b"), QStringLiteral("shared")));
        QCOMPARE(readBack(QStringLiteral("a_b")), QStringLiteral("shared"));
        QCOMPARE(readBack(QStringLiteral("a/b")), QStringLiteral("shared"));
    }

    // A read has a side effect: it creates the item directory even when there is nothing to find.
    void neverSavedKeyReadsNullAndCreatesDirectory()
    {
        TemporaryHome home;
        QVERIFY(!QDir(home.itemDirectory()).exists());
        QCOMPARE(readBack(QStringLiteral("never")), QStringLiteral("<null>"));
        QVERIFY(QDir(home.itemDirectory()).exists());
    }

    void removeIsTrueWhetherOrNotTheItemExists()
    {
        TemporaryHome home;
        // Removing a missing item is no error, and it creates the directory just as a read does.
        QVERIFY(!ItemStore::remove(QStringLiteral("never")));
        QVERIFY(QDir(home.itemDirectory()).exists());
        QVERIFY(!ItemStore::save(QStringLiteral("k"), QStringLiteral("v")));
        QVERIFY(!ItemStore::remove(QStringLiteral("k")));
        QVERIFY(!QFile::exists(home.itemDirectory() + QStringLiteral("/k.dat")));
        QCOMPARE(readBack(QStringLiteral("k")), QStringLiteral("<null>"));
    }

    void readRejectsInvalidUtf8AndKeepsABom_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lone continuation byte")
            << QByteArray("ab\x80")
            << QString::fromUtf8(
                   "error: Impossible de lire les données: stream did not contain valid UTF-8");
        QTest::newRow("truncated sequence")
            << QByteArray("\xC3")
            << QString::fromUtf8(
                   "error: Impossible de lire les données: stream did not contain valid UTF-8");
        // These bytes would be U+D800, a surrogate, which UTF-8 does not allow although the bit
        // pattern is well formed.
        QTest::newRow("encoded surrogate")
            << QByteArray("\xED\xA0\x80")
            << QString::fromUtf8(
                   "error: Impossible de lire les données: stream did not contain valid UTF-8");
        QTest::newRow("BOM is content")
            << QByteArray("\xEF\xBB\xBFx") << QString(QChar(0xFEFF)) + QLatin1Char('x');
        // Rows at the edges of the blocks in which the file is read.
        const qsizetype block = qsizetype(clavora::host::fileBlockSize);
        QTest::newRow("stray byte in a later block")
            << QByteArray(block + 4000, 'a') + "\x80" + QByteArray(10, 'a')
            << QString::fromUtf8(
                   "error: Impossible de lire les données: stream did not contain valid UTF-8");
        // The lead byte E2 is the last byte of the first block and 82 the only byte of the second.
        // The sequence still lacks its third byte when the file ends, so the state carried over
        // the edge must be checked at the end too.
        QTest::newRow("sequence cut by the end after a full block")
            << QByteArray(block - 1, 'a') + "\xE2\x82"
            << QString::fromUtf8(
                   "error: Impossible de lire les données: stream did not contain valid UTF-8");
        // Two of the four bytes close the second block and the third stands alone after it, again
        // with the last one missing.
        QTest::newRow("sequence cut by the end of the second block")
            << QByteArray(2 * block - 2, 'a') + "\xF0\x9F\x98"
            << QString::fromUtf8(
                   "error: Impossible de lire les données: stream did not contain valid UTF-8");
        // Every sequence length, cut by the first and the second edge at every place.
        const QByteArray sequences[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
        for (const QByteArray& sequence : sequences) {
            // Starting at 1 and stopping short of the full length keeps the edge inside the
            // sequence, never before or after it.
            for (qsizetype before = 1; before < sequence.size(); ++before) {
                for (int edge = 1; edge <= 2; ++edge) {
                    // For the three-byte sequence with before = 1 and edge = 2, the filler is 2 *
                    // block - 1 bytes long: E2 ends the second block, and 82 AC open the third.
                    // The "z" behind it shows that decoding goes on at the right byte.
                    const qsizetype lead = edge * block - before;
                    QTest::addRow("%d-byte sequence, %d byte(s) before edge %d",
                                  int(sequence.size()), int(before), edge)
                        << QByteArray(lead, 'a') + sequence + "z"
                        << QString(lead, QLatin1Char('a')) + QString::fromUtf8(sequence) +
                               QLatin1Char('z');
                }
            }
        }
    }
    void readRejectsInvalidUtf8AndKeepsABom()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        TemporaryHome home;
        // The file is written by hand because save() encodes its text as valid UTF-8 and could not
        // produce these bytes. The directory must be made first, as no store call has created it
        // yet.
        QVERIFY(QDir().mkpath(home.itemDirectory()));
        QFile file(home.itemDirectory() + QStringLiteral("/k.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the buffered bytes; before that, the read could find a shorter file.
        file.close();
        QCOMPARE(readBack(QStringLiteral("k")), expected);
    }

    void failedSaveKeepsTheOldItem()
    {
        TemporaryHome home;
        QVERIFY(!ItemStore::save(QStringLiteral("k"), QStringLiteral("old")));

        // A file-size limit makes the write fail half-way, as a full disk would (even for root).
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        // Only the soft limit is lowered, to 16 bytes. The hard limit stays as it was, so that the
        // old soft limit can be set again afterwards.
        const rlimit tiny{16, previous.rlim_max};
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tiny), 0);
        // The 100 bytes exceed the limit of 16. With the signal ignored, the write returns an
        // error instead of ending the process.
        const auto error = ItemStore::save(QStringLiteral("k"), QString(100, QLatin1Char('n')));
        // Restored before any check: a failing QVERIFY leaves the function at once, and the limit
        // would then hold for the tests that follow.
        setrlimit(RLIMIT_FSIZE, &previous);

        QVERIFY(error);
        QVERIFY2(
            error->message.startsWith(QString::fromUtf8("Impossible d'enregistrer les données: ")),
            qPrintable(error->message));
        QVERIFY2(
            error->message.contains(QRegularExpression(QStringLiteral(" \\(os error \\d+\\)$"))),
            qPrintable(error->message));
        // The old text must be whole, so a save may not write into the existing file before the
        // new content is complete.
        QCOMPARE(readBack(QStringLiteral("k")), QStringLiteral("old"));
        QCOMPARE(QDir(home.itemDirectory()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("k.dat")});
    }

    // The content a save replaces is let go beside the caller (a large one costs the file system
    // milliseconds to free): each new content is read back at once, and no descriptor of an
    // old one stays open for long.
    void replacedLargeItemsAreLetGo()
    {
        TemporaryHome home;
        // Counts the entries of /proc/self/fd, one for each open descriptor. QDir::System is
        // needed to include those that are not regular files, such as pipes and sockets.
        const auto openDescriptors = [] {
            return QDir(QStringLiteral("/proc/self/fd"))
                .entryList(QDir::Files | QDir::System)
                .size();
        };
        QVERIFY(!ItemStore::save(QStringLiteral("k"), QStringLiteral("petit")));
        // Counted after a first save, so that a descriptor which such a save opens once and keeps
        // is not taken for a leak.
        const qsizetype before = openDescriptors();
        for (int i = 0; i < 4; ++i) {
            // Length and letter change every round, from 2000000 times 'a' to 2000003 times 'd',
            // so a read that still gave the previous content would fail.
            const QString value(2000000 + i, QChar(u'a' + i));
            QVERIFY(!ItemStore::save(QStringLiteral("k"), value));
            QCOMPARE(readBack(QStringLiteral("k")), value);
        }
        // Retried until the timeout, because the old contents may be closed a little after save()
        // has returned.
        QTRY_COMPARE(openDescriptors(), before);
        QCOMPARE(QDir(home.itemDirectory()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("k.dat")});
    }

    // A read goes by the exact name k.dat, so what an interrupted write left under a longer name
    // is neither returned nor reported as an error.
    void leftoverTemporaryFileIsNeverAnItem()
    {
        TemporaryHome home;
        QVERIFY(QDir().mkpath(home.itemDirectory()));
        QFile leftover(home.itemDirectory() + QStringLiteral("/k.dat.tmp-1234"));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.write("half");
        leftover.close();
        QCOMPARE(readBack(QStringLiteral("k")), QStringLiteral("<null>"));
    }

    void directoryThatCannotBeCreated()
    {
        TemporaryHome home;
        // A file where the item directory should be.
        QVERIFY(QDir().mkpath(home.dataHome()));
        // A plain file now occupies the directory's path, so creating the directory must fail.
        QFile blocker(home.itemDirectory());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Even a read needs the directory. It must report the failure and not a missing item,
        // which a caller could take for an empty store.
        auto result = ItemStore::read(QStringLiteral("k"));
        QVERIFY(std::holds_alternative<HostError>(result));
        QVERIFY(std::get<HostError>(result).message.startsWith(
            QString::fromUtf8("Impossible de créer le dossier de données: ")));
    }
};

CLAVORA_TEST_MAIN(TestItemStore)
#include "tst_ItemStore.moc"
