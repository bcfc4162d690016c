/*
 * Checks private files from disk to screen: a file read into a JSON record, the data URL that
 * carries its bytes, the size and date text of a row, the name offered for a download and the row
 * changes of the list model. In the paired tests a _data slot fills a table, and Qt Test runs the
 * slot of the same name once per row. Fixtures go into one temporary directory shared by the whole
 * object, so each file needs a name of its own. The asynchronous reader is tested last, and its
 * outcomes arrive only while the event loop turns.
 */
#include "PrivateFileListModel.h"
#include "PrivateFileReader.h"
#include "PrivateFileRecord.h"
#include "TestMain.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>
#include <optional>

using namespace clavora::ui;
using clavora::engine::Json;
using clavora::engine::jsonString;

class TestPrivateFiles : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Returns the full path. The QFile destructor closes and flushes the file on return, so a
    // caller can open the path at once. Failure ends the run through qFatal, because QVERIFY
    // leaves with a bare return and this function has to return a string.
    QString writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the fixture %s", qPrintable(name));
        return file.fileName();
    }

    // Since 131 is odd, i * 131 modulo 256 takes 256 different values before it repeats. Content
    // of 256 bytes or more therefore holds every byte value, NUL and invalid UTF-8 included, and
    // reading it as text would damage it. The first bytes are 7, 138 and 13.
    static QByteArray pattern(qint64 size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char((i * 131 + 7) & 0xFF);
        return bytes;
    }

private slots:
    void readFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("accepted");
        // The limit is inclusive: 1048576 bytes, which is 1024 * 1024, are accepted and 1048577
        // are not.
        QTest::newRow("exactly the limit")
            << "full.pdf" << qint64(1048576) << "application/pdf" << true;
        // The type stays blank because a refused row returns before the type is compared.
        QTest::newRow("one byte over") << "over.pdf" << qint64(1048577) << "" << false;
        QTest::newRow("empty file") << "empty.txt" << qint64(0) << "text/plain" << true;
        QTest::newRow("unknown type")
            << "blob.zzqx" << qint64(10) << "application/octet-stream" << true;
        QTest::newRow("no extension")
            << "LISEZMOI" << qint64(3) << "application/octet-stream" << true;
        // The content is the bytes 7, 138, 13, 144 and 19, which is no PNG signature, so only the
        // extension can yield image/png.
        QTest::newRow("type from the name, not the content")
            << "photo.png" << qint64(5) << "image/png" << true;
    }

    void readFile()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QString, type);
        QFETCH(bool, accepted);
        const QByteArray content = pattern(size);
        const auto result = readPrivateFile(writeFile(name, content));
        // A refused file gives an alternative of its own instead of a record, so there are no
        // members left to check.
        if (!accepted) {
            QVERIFY(std::holds_alternative<PrivateFileTooLarge>(result));
            return;
        }
        QVERIFY(std::holds_alternative<Json>(result));
        const Json& record = std::get<Json>(result);
        // The keys are collected in iteration order and compared as a list, so their order counts
        // as well as their presence. An object that sorted its keys would start with createdAt and
        // fail.
        QStringList members;
        for (auto it = record.begin(); it != record.end(); ++it)
            members.append(QString::fromStdString(it.key()));
        QCOMPARE(members, (QStringList{"id", "name", "type", "size", "dataUrl", "createdAt"}));
        QCOMPARE(jsonString(record.at("name")), name);
        QCOMPARE(jsonString(record.at("type")), type);
        QCOMPARE(record.at("size").get<qint64>(), size);
        // The empty file must keep the full prefix too: its URL is "data:text/plain;base64," with
        // nothing after the comma.
        const QString dataUrl = jsonString(record.at("dataUrl"));
        QVERIFY(dataUrl.startsWith(QStringLiteral("data:") + type + QStringLiteral(";base64,")));
        // What a download writes is exactly what was added.
        QCOMPARE(dataUrlContent(dataUrl), std::optional<QByteArray>(content));
        // The 4 that opens the third group and the 8, 9, a or b that opens the fourth are the
        // version and variant marks of a random UUID. The hexadecimal digits must be lower case.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab]"))
                    .match(jsonString(record.at("id")))
                    .hasMatch());
        // createdAt is the time of reading in milliseconds since the epoch, not a date taken from
        // the file. One minute of slack covers a slow machine.
        QVERIFY(qAbs(record.at("createdAt").get<qint64>() - QDateTime::currentMSecsSinceEpoch()) <
                60000);
    }

    // A file that cannot be opened is told apart from one that is too large, so the two cases
    // cannot be confused by a caller.
    void missingFileIsUnreadable()
    {
        QVERIFY(std::holds_alternative<PrivateFileUnreadable>(
            readPrivateFile(m_dir.filePath(QStringLiteral("absent.bin")))));
    }

    void dataUrls_data()
    {
        QTest::addColumn<QString>("dataUrl");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("bytes");
        // The text holds a plus sign, which is a base64 digit here and must not be turned into a
        // space: "aGk+" gives "hi>" and "Pg==" gives the last ">".
        QTest::newRow("base64") << "data:text/plain;base64,aGk+Pg==" << true << QByteArray("hi>>");
        // There is no comma at all, yet this counts as valid empty content and not as a malformed
        // URL.
        QTest::newRow("bare data: of an empty file") << "data:" << true << QByteArray();
        QTest::newRow("empty base64")
            << "data:application/octet-stream;base64," << true << QByteArray();
        // The explicit length of 4 keeps the final NUL in the expected bytes; without it the
        // literal would end after "a b".
        QTest::newRow("percent-encoded") << "data:,a%20b%00" << true << QByteArray("a b\0", 4);
        // One base64 character carries 6 bits, too few for a byte, so decoding must fail instead
        // of returning empty content.
        QTest::newRow("bad base64") << "data:;base64,a" << false << QByteArray();
        QTest::newRow("not a data URL") << "https://x/" << false << QByteArray();
    }

    void dataUrls()
    {
        QFETCH(QString, dataUrl);
        QFETCH(bool, valid);
        QFETCH(QByteArray, bytes);
        const auto decoded = dataUrlContent(dataUrl);
        QCOMPARE(decoded.has_value(), valid);
        // An invalid URL gives an empty optional, which must not be dereferenced.
        if (valid)
            QCOMPARE(*decoded, bytes);
    }

    // Sizes are rounded to the nearest KiB with halves going up: 512 / 1024 is 0.5 and shows 1,
    // while 511 shows 0. 1535 is just under 1.5 and shows 1, 1536 is exactly 1.5 and shows 2.
    // Rounding halves to even would show 0 for 512.
    void details_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("kibibytes");
        QTest::newRow("0") << qint64(0) << "0";
        QTest::newRow("511") << qint64(511) << "0";
        QTest::newRow("512") << qint64(512) << "1";
        QTest::newRow("1536") << qint64(1536) << "2";
        QTest::newRow("1535") << qint64(1535) << "1";
        // The number has no thousands separator, although the French locale would normally group
        // its digits.
        QTest::newRow("limit") << qint64(1048576) << "1024";
    }

    void details()
    {
        QFETCH(qint64, size);
        QFETCH(QString, kibibytes);
        // The moment is built in local time and shown in local time, so the expected text does not
        // depend on the time zone of the machine. Day 5 and month 12 differ, which makes a swapped
        // order visible.
        const qint64 when = QDateTime(QDate(2024, 12, 5), QTime(6, 7, 8)).toMSecsSinceEpoch();
        QCOMPARE(privateFileDetails(size, when, QLocale(QLocale::French, QLocale::France)),
                 kibibytes + QStringLiteral(" Ko \u2022 05/12/2024 06:07:08"));
    }

    // Records from a backup made elsewhere may hold any number: each is shown without an
    // undefined conversion; a size beyond 64 bits counts as 0 and a time no date stands for is
    // left out.
    void hostileNumbers_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("dated");
        QTest::newRow("huge doubles") << R"({"size":1e300,"createdAt":1e300})"
                                      << "0 Ko" << false;
        QTest::newRow("huge negative doubles") << R"({"size":-1e300,"createdAt":-1e300})"
                                               << "0 Ko" << false;
        // This is 2^64 - 1: it fits an unsigned 64-bit integer but not a signed one, so it counts
        // as 0 instead of wrapping to -1.
        QTest::newRow("largest unsigned") << R"({"size":18446744073709551615,"createdAt":0})"
                                          << "0 Ko" << true;
        // 2^63 - 1 divided by 1024 rounds up to 2^53, which is 9007199254740992. Adding 512 before
        // an integer division would overflow here.
        QTest::newRow("largest signed") << R"({"size":9223372036854775807,"createdAt":0})"
                                        << "9007199254740992 Ko" << true;
        // The size is 2^63, one more than the largest qint64. That largest value itself becomes
        // 2^63 when converted to double, so a "not greater than" test made in doubles would let
        // this size through. The time does fit 64 bits, but no date stands for it.
        QTest::newRow("just past 2^63 as a double")
            << R"({"size":9223372036854775808.0,"createdAt":-9223372036854775808})"
            << "0 Ko" << false;
        // Fractions are accepted: 1536.7 bytes show as 2 whether the fraction is dropped before or
        // after the division.
        QTest::newRow("fraction") << R"({"size":1536.7,"createdAt":0.5})"
                                  << "2 Ko" << true;
        QTest::newRow("negative size") << R"({"size":-2048,"createdAt":0})"
                                       << "-2 Ko" << true;
        // A text in place of a number differs from a number out of range: the size still counts as
        // 0, but a date is shown.
        QTest::newRow("texts") << R"({"size":"grand","createdAt":"hier"})"
                               << "0 Ko" << true;
        // The bound is 100 million days of 86400000 ms on either side of the epoch, and it is
        // inclusive: one millisecond more drops the date.
        QTest::newRow("last date") << R"({"size":0,"createdAt":8640000000000000})"
                                   << "0 Ko" << true;
        QTest::newRow("past the last date") << R"({"size":0,"createdAt":8640000000000001})"
                                            << "0 Ko" << false;
        QTest::newRow("before the first date") << R"({"size":0,"createdAt":-8640000000000001})"
                                               << "0 Ko" << false;
    }
    void hostileNumbers()
    {
        QFETCH(QString, record);
        QFETCH(QString, size);
        QFETCH(bool, dated);
        const auto parsed = clavora::engine::parseJson(record.toStdString());
        QVERIFY(parsed);
        const QString details = PrivateFileListModel::rowOf(*parsed).details;
        // The date itself is not compared, only that something follows the separator; the 3 is its
        // length, a space, the bullet and a space. Without a date the separator must be gone too,
        // hence the exact comparison.
        if (dated)
            QVERIFY2(details.startsWith(size + QStringLiteral(" \u2022 ")) &&
                         details.size() > size.size() + 3,
                     qPrintable(details));
        else
            QCOMPARE(details, size);
    }

    // The date is numeric with the year in full whatever the locale; the C locale, whose short
    // form names the month, gets the interface's French form.
    void numericDates_data()
    {
        // Order, separators and zero padding follow the locale: the same day is 05/12/2024 in
        // French, 12/5/2024 in American English and 05.12.2024 in German.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("date");
        QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France) << "05/12/2024";
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "12/5/2024";
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "05.12.2024";
        QTest::newRow("C") << QLocale::c() << "05/12/2024";
    }

    void numericDates()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, date);
        QCOMPARE(locale.toString(QDate(2024, 12, 5), numericDateFormat(locale)), date);
    }

    void downloadNames_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("offered");
        QTest::newRow("ordinary name kept") << "Relevé 2024.pdf"
                                            << "Relevé 2024.pdf";
        QTest::newRow("hidden file kept") << ".env"
                                          << ".env";
        // Slashes become underscores while dots stay, so the name no longer has any directory part
        // but can still be recognised.
        QTest::newRow("parent path") << "../../.bashrc"
                                     << ".._.._.bashrc";
        QTest::newRow("absolute path") << "/etc/passwd"
                                       << "_etc_passwd";
        // The two rules meet here: each backslash becomes an underscore, but the colon is dropped.
        // Replacing the colon as well would give "C__Users_x.txt".
        QTest::newRow("windows path") << "C:\\Users\\x.txt"
                                      << "C_Users_x.txt";
        QTest::newRow("control characters") << "a\nb\tc"
                                            << "abc";
        QTest::newRow("dot dot") << ".."
                                 << "fichier";
        QTest::newRow("empty") << ""
                               << "fichier";
        // These invisible characters change the display order and could make "fdp.exe" look like
        // "exe.pdf", so they are removed and the real extension shows.
        QTest::newRow("bidirectional override")
            << QStringLiteral("facture\u202Efdp.exe") << "facturefdp.exe";
        QTest::newRow("bidirectional isolates")
            << QStringLiteral("\u2066a\u2067b\u2068c\u2069\u202A\u202B\u202C\u202D.txt")
            << "abc.txt";
        QTest::newRow("windows-forbidden characters") << "a<b>c:d\"e|f?g*h.txt"
                                                      << "abcdefgh.txt";
        QTest::newRow("device name") << "CON"
                                     << "fichier";
        // The part before the first dot decides, whatever its case, and only that part is
        // replaced: "nul" becomes "fichier" and ".tar.gz" stays.
        QTest::newRow("device name with extension") << "nul.tar.gz"
                                                    << "fichier.tar.gz";
        QTest::newRow("device name, trailing space") << "Com1 .txt"
                                                     << "fichier.txt";
        QTest::newRow("port with superscript digit")
            << QStringLiteral("LPT\u00B9.txt") << "fichier.txt";
        QTest::newRow("device name inside a longer name kept") << "CONSOLE.txt"
                                                               << "CONSOLE.txt";
        QTest::newRow("COM10 is no device") << "COM10"
                                            << "COM10";
        // The limit is 255 bytes of UTF-8, extension included: 251 letters and the 4 bytes of
        // ".pdf" just fit.
        QTest::newRow("255 bytes kept")
            << QString(251, u'a') + ".pdf" << QString(251, u'a') + ".pdf";
        QTest::newRow("long name cut before the extension")
            << QString(300, u'a') + ".pdf" << QString(251, u'a') + ".pdf";
        // 2-byte letters: 125 of them (250 bytes) + ".pdf" would be 254; 126 would be 256.
        QTest::newRow("cut on a character boundary")
            << QString(200, u'\u00E9') + ".pdf" << QString(125, u'\u00E9') + ".pdf";
        // A surrogate pair (4 bytes) is never split.
        QTest::newRow("surrogate pair kept whole")
            << QString(2, u'a') + QStringLiteral("\U0001F600").repeated(100) + ".txt"
            << QString(2, u'a') + QStringLiteral("\U0001F600").repeated(62) + ".txt";
        // The extension alone takes 301 bytes, so it cannot be kept whole and the name is simply
        // cut at its end: 2 + 253 = 255 bytes.
        QTest::newRow("extension too long to keep")
            << "a." + QString(300, u'b') << "a." + QString(253, u'b');
    }

    void downloadNames()
    {
        QFETCH(QString, stored);
        QFETCH(QString, offered);
        QCOMPARE(downloadFileName(stored), offered);
    }

    // A new list touches only the rows that differ: the views keep the others.
    void rowUpdates_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("removed"); // "first-last" or empty
        QTest::addColumn<QString>("inserted");
        QTest::newRow("added at the end") << "abc"
                                          << "abcd"
                                          << ""
                                          << "3-3";
        QTest::newRow("first added") << ""
                                     << "a"
                                     << ""
                                     << "0-0";
        QTest::newRow("middle deleted") << "abcd"
                                        << "abd"
                                        << "2-2"
                                        << "";
        QTest::newRow("last deleted") << "a"
                                      << ""
                                      << "0-0"
                                      << "";
        QTest::newRow("same list") << "abc"
                                   << "abc"
                                   << ""
                                   << "";
        // Either "a" could be the one removed; the expected 1-1 means that the common start is
        // matched first. The common end must then stop short of it: "ab" also ends "aab", and
        // counting both would cover three rows of a list of two.
        QTest::newRow("same file twice, one deleted") << "aab"
                                                      << "ab"
                                                      << "1-1"
                                                      << "";
        // With nothing in common, the old rows go before the new ones come: inserting first would
        // shift one of the two ranges.
        QTest::newRow("all replaced") << "ab"
                                      << "xyz"
                                      << "0-1"
                                      << "0-2";
    }

    void rowUpdates()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, removed);
        QFETCH(QString, inserted);
        // Each character stands for one row, and equal characters give equal rows, so a short
        // string describes a whole list.
        auto rowsOf = [](const QString& ids) {
            QList<PrivateFileListModel::Row> rows;
            for (QChar id : ids)
                rows.append({QString(id), QStringLiteral("nom-") + id, QStringLiteral("1 Ko")});
            return rows;
        };
        PrivateFileListModel model;
        // The tester watches the model's signals and checks them against its contents, and reports
        // a broken rule as a test failure.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(rowsOf(before));
        // The spies are created after the first setRows, so filling the list is not recorded.
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy insertions(&model, &QAbstractItemModel::rowsInserted);
        model.setRows(rowsOf(after));
        // Arguments 1 and 2 of both signals are the first and last row, inclusive; argument 0 is
        // the parent index.
        auto range = [](const QSignalSpy& spy) {
            return spy.isEmpty() ? QString()
                                 : QStringLiteral("%1-%2")
                                       .arg(spy.first().at(1).toInt())
                                       .arg(spy.first().at(2).toInt());
        };
        QCOMPARE(range(removals), removed);
        QCOMPARE(range(insertions), inserted);
        // The ranges above come from the first signal only, so this is what rules out further
        // changes split over several signals.
        QVERIFY(removals.size() <= 1 && insertions.size() <= 1);
        QCOMPARE(model.rows(), rowsOf(after));
        if (!after.isEmpty())
            QCOMPARE(model.data(model.index(0, 0), PrivateFileListModel::IdRole).toString(),
                     after.left(1));
    }

    // The outcome comes back on the reader's thread, from its event loop, and never after the
    // reader is gone.
    void asyncRead()
    {
        // Held by pointer so that the reader can be destroyed in the middle of the test.
        auto reader = std::make_unique<PrivateFileReader>();
        std::optional<PrivateFileReadResult> outcome;
        reader->read(writeFile(QStringLiteral("note.txt"), "bonjour"),
                     [&](PrivateFileReadResult result) {
                         // A failed QCOMPARE returns from the lambda only; the outcome then stays
                         // empty and the wait below fails as well.
                         QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
                         outcome = std::move(result);
                     });
        // Even if the file has already been read, no callback may run before control returns to
        // the event loop, which QTRY_VERIFY turns while it waits.
        QVERIFY(!outcome);
        QTRY_VERIFY(outcome.has_value());
        const Json* record = std::get_if<Json>(&*outcome);
        QVERIFY(record);
        QCOMPARE(jsonString(record->at("name")), QStringLiteral("note.txt"));
        QCOMPARE(dataUrlContent(jsonString(record->at("dataUrl"))),
                 std::optional<QByteArray>("bonjour"));

        // Without this the next wait would pass at once on the first outcome.
        outcome.reset();
        reader->read(writeFile(QStringLiteral("big.bin"), pattern(1048577)),
                     [&](PrivateFileReadResult result) { outcome = std::move(result); });
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(std::holds_alternative<PrivateFileTooLarge>(*outcome));

        // A file of exactly the limit is used because it is read and encoded in full instead of
        // being refused.
        bool answered = false;
        reader->read(writeFile(QStringLiteral("late.bin"), pattern(1048576)),
                     [&](PrivateFileReadResult) { answered = true; });
        // Destroys the reader while its request is pending. The wait that follows keeps the event
        // loop turning, so a late answer would have the chance to arrive and be noticed.
        reader.reset();
        QTest::qWait(200);
        QVERIFY(!answered);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output must be included after it; Qt Test
// finds the slots through that meta-object.
CLAVORA_TEST_MAIN(TestPrivateFiles)
#include "tst_PrivateFiles.moc"
