#include "TextFileReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
        QTest::newRow("utf-8 malformed") << QByteArray("a\xC3(b\xFF") << u"a\uFFFD(b\uFFFD"_qs;
        QTest::newRow("utf-16 le") << QByteArray("\xFF\xFE"
                                                 "a\0\xE9\0",
                                                 6)
                                   << u"aé"_qs;
        QTest::newRow("utf-16 be") << QByteArray("\xFE\xFF\0a\0\xE9", 6) << u"aé"_qs;
        QTest::newRow("utf-16 le surrogate pair")
            << QByteArray("\xFF\xFE\x3D\xD8\x11\xDD", 6) << u"🔑"_qs;
        QTest::newRow("utf-16 lone high surrogate") << QByteArray("\xFF\xFE\x3D\xD8"
                                                                  "a\0",
                                                                  6)
                                                    << u"\uFFFDa"_qs;
        QTest::newRow("utf-16 lone low surrogate")
            << QByteArray("\xFE\xFF\xDD\x11\0b", 6) << u"\uFFFDb"_qs;
        QTest::newRow("utf-16 odd last byte") << QByteArray("\xFF\xFE"
                                                            "a\0b",
                                                            5)
                                              << u"a\uFFFD"_qs;
        QTest::newRow("a second mark stays") << QByteArray("\xFF\xFE\xFF\xFE"
                                                           "a\0",
                                                           6)
                                             << u"\uFEFFa"_qs;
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
};

QTEST_GUILESS_MAIN(TestTextFileReader)
#include "tst_TextFileReader.moc"
