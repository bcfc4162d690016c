#include "PrivateFileReader.h"
#include "PrivateFileRecord.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace clavora::ui;
using clavora::engine::Json;
using clavora::engine::jsonString;

class TestPrivateFiles : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the fixture %s", qPrintable(name));
        return file.fileName();
    }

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
        QTest::newRow("exactly the limit")
            << "full.pdf" << qint64(1048576) << "application/pdf" << true;
        QTest::newRow("one byte over") << "over.pdf" << qint64(1048577) << "" << false;
        QTest::newRow("empty file") << "empty.txt" << qint64(0) << "text/plain" << true;
        QTest::newRow("unknown type")
            << "blob.zzqx" << qint64(10) << "application/octet-stream" << true;
        QTest::newRow("no extension")
            << "LISEZMOI" << qint64(3) << "application/octet-stream" << true;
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
        if (!accepted) {
            QVERIFY(std::holds_alternative<PrivateFileTooLarge>(result));
            return;
        }
        QVERIFY(std::holds_alternative<Json>(result));
        const Json& record = std::get<Json>(result);
        QStringList members;
        for (auto it = record.begin(); it != record.end(); ++it)
            members.append(QString::fromStdString(it.key()));
        QCOMPARE(members, (QStringList{"id", "name", "type", "size", "dataUrl", "createdAt"}));
        QCOMPARE(jsonString(record.at("name")), name);
        QCOMPARE(jsonString(record.at("type")), type);
        QCOMPARE(record.at("size").get<qint64>(), size);
        const QString dataUrl = jsonString(record.at("dataUrl"));
        QVERIFY(dataUrl.startsWith(QStringLiteral("data:") + type + QStringLiteral(";base64,")));
        // What a download writes is exactly what was added.
        QCOMPARE(dataUrlContent(dataUrl), std::optional<QByteArray>(content));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab]"))
                    .match(jsonString(record.at("id")))
                    .hasMatch());
        QVERIFY(qAbs(record.at("createdAt").get<qint64>() - QDateTime::currentMSecsSinceEpoch()) <
                60000);
    }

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
        QTest::newRow("base64") << "data:text/plain;base64,aGk+Pg==" << true << QByteArray("hi>>");
        QTest::newRow("bare data: of an empty file") << "data:" << true << QByteArray();
        QTest::newRow("empty base64")
            << "data:application/octet-stream;base64," << true << QByteArray();
        QTest::newRow("percent-encoded") << "data:,a%20b%00" << true << QByteArray("a b\0", 4);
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
        if (valid)
            QCOMPARE(*decoded, bytes);
    }

    void details_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("kibibytes");
        QTest::newRow("0") << qint64(0) << "0";
        QTest::newRow("511") << qint64(511) << "0";
        QTest::newRow("512") << qint64(512) << "1";
        QTest::newRow("1536") << qint64(1536) << "2";
        QTest::newRow("1535") << qint64(1535) << "1";
        QTest::newRow("limit") << qint64(1048576) << "1024";
    }

    void details()
    {
        QFETCH(qint64, size);
        QFETCH(QString, kibibytes);
        const qint64 when = QDateTime(QDate(2024, 12, 5), QTime(6, 7, 8)).toMSecsSinceEpoch();
        QCOMPARE(privateFileDetails(size, when, QLocale(QLocale::French, QLocale::France)),
                 kibibytes + QStringLiteral(" Ko \u2022 05/12/2024 06:07:08"));
    }

    void asyncReadReportsOnCallerThread()
    {
        PrivateFileReader reader;
        QSignalSpy ready(&reader, &PrivateFileReader::recordReady);
        QSignalSpy refused(&reader, &PrivateFileReader::tooLarge);
        reader.read(QUrl::fromLocalFile(writeFile(QStringLiteral("note.txt"), "bonjour")));
        QVERIFY(ready.wait(5000));
        const QVariantMap record = ready.first().first().toMap();
        QCOMPARE(record.value("name").toString(), QStringLiteral("note.txt"));
        QCOMPARE(reader.content(record.value("dataUrl").toString()), QByteArray("bonjour"));

        reader.read(QUrl::fromLocalFile(writeFile(QStringLiteral("big.bin"), pattern(1048577))));
        QVERIFY(refused.wait(5000));
        QCOMPARE(refused.first().first().toString(),
                 QStringLiteral("Fichier refusé : la taille maximale est de 1 méga par fichier."));
        QCOMPARE(ready.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "tst_PrivateFiles.moc"
