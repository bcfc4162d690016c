/*
 * Covers turning file bytes into text, from the pure decoding step up to reading on another
 * thread. The decoding table fixes how marks, malformed sequences and missing marks are treated.
 * The reading tests then work on small files in temporary folders and check limits, buffer size
 * and failures, where an empty optional stands for text that could not be had. The background test
 * relies on the event loop: an answer arrives only while the loop runs and the context object
 * lives.
 */
#include "BoundedFileRead.h"
#include "TestMain.h"
#include "TextFileReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>

using clavora::ui::BoundedFileRead;
using clavora::ui::readAtMost;
using clavora::ui::TextFileReader;

class TestTextFileReader : public QObject {
    Q_OBJECT

private slots:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");

        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("utf-8") << QByteArray("Cl\xC3\xA9 \xF0\x9F\x94\x91") << u"Clé 🔑"_qs;
        QTest::newRow("utf-8 mark dropped") << QByteArray("\xEF\xBB\xBF{}") << u"{}"_qs;
        // The byte C3 opens a two-byte sequence, but the bracket after it cannot continue one.
        // Only C3 becomes a replacement character and the bracket survives; the final FF can start
        // nothing and is replaced too.
        QTest::newRow("utf-8 malformed") << QByteArray("a\xC3(b\xFF") << u"a\uFFFD(b\uFFFD"_qs;
        // The literal is split because a hex escape takes every hex digit that follows, so the
        // letter a would be swallowed into the FE escape. The explicit length keeps the zero
        // bytes, which would otherwise end the array.
        QTest::newRow("utf-16 le") << QByteArray("\xFF\xFE"
                                                 "a\0\xE9\0",
                                                 6)
                                   << u"aé"_qs;
        QTest::newRow("utf-16 be") << QByteArray("\xFE\xFF\0a\0\xE9", 6) << u"aé"_qs;
        // The key is U+1F511, stored as the pair D83D DD11. In little-endian order each half has
        // its low byte first: 3D D8, then 11 DD.
        QTest::newRow("utf-16 le surrogate pair")
            << QByteArray("\xFF\xFE\x3D\xD8\x11\xDD", 6) << u"🔑"_qs;
        // The high half D83D is followed by an ordinary letter, so it alone is replaced and the
        // letter is kept.
        QTest::newRow("utf-16 lone high surrogate") << QByteArray("\xFF\xFE\x3D\xD8"
                                                                  "a\0",
                                                                  6)
                                                    << u"\uFFFDa"_qs;
        QTest::newRow("utf-16 lone low surrogate")
            << QByteArray("\xFE\xFF\xDD\x11\0b", 6) << u"\uFFFDb"_qs;
        // Five bytes are the mark, one whole unit and half a unit. The leftover byte yields a
        // replacement character and does not vanish unnoticed.
        QTest::newRow("utf-16 odd last byte") << QByteArray("\xFF\xFE"
                                                            "a\0b",
                                                            5)
                                              << u"a\uFFFD"_qs;
        // Only the first mark selects the encoding and is removed. The same two bytes again are
        // content, the character U+FEFF.
        QTest::newRow("a second mark stays") << QByteArray("\xFF\xFE\xFF\xFE"
                                                           "a\0",
                                                           6)
                                             << u"\uFEFFa"_qs;
        // Zero bytes do not make the decoder guess UTF-16. Without a mark, the zero is a character
        // of its own, so the text has length two.
        QTest::newRow("utf-16 without mark read as utf-8")
            << QByteArray("a\0", 2) << QString(u"a\0"_qs);
    }

    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(TextFileReader::decode(bytes), text);
    }

    void readsFilesAndReportsUnreadableOnes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sauvegarde.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF{\"format\":\"ClavoraBackup\"}");
        file.close();
        QCOMPARE(TextFileReader::read(path), std::optional(u"{\"format\":\"ClavoraBackup\"}"_qs));

        QCOMPARE(TextFileReader::read(dir.filePath(QStringLiteral("absent.json"))), std::nullopt);
        QCOMPARE(TextFileReader::read(dir.path()), std::nullopt); // a folder is no file
    }

    // The limit is judged from the size alone (a sparse file costs nothing), and a file over
    // the limit given to read() is never read.
    void refusesFilesOverTheLimit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("grand.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Exactly the limit is still accepted; the file with one byte more, made below, is the
        // first to be too large.
        QVERIFY(file.resize(TextFileReader::sizeLimit));
        file.close();
        QVERIFY(!TextFileReader::isTooLarge(path));
        QVERIFY(file.resize(TextFileReader::sizeLimit + 1));
        QVERIFY(TextFileReader::isTooLarge(path));

        // Opening for writing truncates the file, so the ten digits replace the oversized content.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0123456789");
        file.close();
        // The same ten bytes are refused with a limit of 9 and returned whole with a limit of 10.
        QCOMPARE(TextFileReader::read(path, 9), std::nullopt);
        QCOMPARE(TextFileReader::read(path, 10), std::optional(u"0123456789"_qs));
    }

    // The buffer is sized from the file, whatever the limit (one as large as the limit would be
    // claimed, and wiped when freed, on every read); a file that reports no size (a kernel file)
    // is still read whole, and one over the limit is refused as too large.
    void readsIntoABufferOfTheFilesSize()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("petit.csv")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.write("0123456789");
        // After the write the position is at the end. Rewinding, here and before the later reads,
        // puts all ten bytes ahead of the reader again.
        QVERIFY(file.seek(0));
        const BoundedFileRead whole = readAtMost(file, TextFileReader::sizeLimit);
        QCOMPARE(whole.bytes, std::optional(QByteArray("0123456789")));
        QVERIFY(!whole.tooLarge);
        QVERIFY2(whole.bytes->capacity() < 1024, "the buffer follows the file, not the limit");

        QVERIFY(file.seek(0));
        QCOMPARE(readAtMost(file, 10).bytes, std::optional(QByteArray("0123456789")));
        QVERIFY(file.seek(0));
        // With ten bytes against a limit of nine, the result carries the flag and no bytes, not
        // the first nine.
        const BoundedFileRead over = readAtMost(file, 9);
        QVERIFY(over.tooLarge);
        QCOMPARE(over.bytes, std::nullopt);

        QFile kernelFile(QStringLiteral("/proc/self/cmdline"));
        if (!kernelFile.open(QIODevice::ReadOnly))
            QSKIP("no /proc on this system");
        // Confirms the premise of this case: the size is reported as zero although there is
        // content to read.
        QCOMPARE(kernelFile.size(), 0);
        const BoundedFileRead kernelRead = readAtMost(kernelFile, 1 << 20);
        // The first handle has been read to its end, so the expected content comes from a second
        // one.
        QFile again(kernelFile.fileName());
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(kernelRead.bytes, std::optional(again.readAll()));
        QVERIFY(kernelRead.bytes->size() > 1);
    }

    // The text comes back on the context's thread, from its event loop, and never once the
    // context is gone.
    void readsInTheBackground()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("url,password");
        file.close();

        auto context = std::make_unique<QObject>();
        // The outer optional says whether the callback has run, the inner one whether the file
        // could be read. Both are needed to tell "no answer yet" from "unreadable".
        std::optional<std::optional<QString>> outcome;
        TextFileReader::readInBackground(path, context.get(), [&](std::optional<QString> text) {
            QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
            outcome = std::move(text);
        });
        // No event loop has run since the call, so an answer here would mean the callback was
        // invoked directly.
        QVERIFY(!outcome);
        QTRY_VERIFY(outcome.has_value());
        QCOMPARE(*outcome, std::optional(u"url,password"_qs));

        // Without the reset, the wait below would pass at once on the answer from the first read.
        outcome.reset();
        TextFileReader::readInBackground(dir.filePath(QStringLiteral("absent")), context.get(),
                                         [&](std::optional<QString> text) { outcome = text; });
        QTRY_VERIFY(outcome.has_value());
        QCOMPARE(*outcome, std::nullopt);

        bool answered = false;
        TextFileReader::readInBackground(path, context.get(),
                                         [&](std::optional<QString>) { answered = true; });
        // The context goes before the event loop runs again, so even a read that has already
        // finished must not deliver. The wait after it gives a late answer time to show up.
        context.reset();
        QTest::qWait(200);
        QVERIFY(!answered);
    }
};

CLAVORA_TEST_MAIN(TestTextFileReader)
#include "tst_TextFileReader.moc"
