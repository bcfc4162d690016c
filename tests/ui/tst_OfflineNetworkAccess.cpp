/*
 * Drives the network manager of a QML engine after access has been denied to it, and looks at both
 * the replies and the log. One engine and one loopback listener are shared by all the tests, and
 * both are set up before the first row is built. Refused addresses point at the listener where the
 * scheme allows it, so an attempted connection would be seen. The last test goes through the same
 * manager to show that local content still arrives whole.
 */
#include "OfflineNetworkAccess.h"
#include "TestMain.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace clavora;

namespace {

// Static because a Qt message handler is a plain function and cannot capture the test object. It
// is cleared before each refused request.
QStringList logged;

void recordMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    logged.append(message);
}

} // namespace

// The managers of an engine denied network access: remote and unknown addresses get an
// immediate "access denied" without a connection, and the log names no part of the address;
// the program's own resources and local files are still served.
class OfflineNetworkAccessTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // No port is given, so the system picks a free one. The data rows read it back through
        // serverPort(), which is why listening has to start here.
        QVERIFY(m_listener.listen(QHostAddress::LocalHost));
        ui::denyNetworkAccess(m_engine);
    }

    void refusesWhatIsNotLocal_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("loggedScheme");
        const QString at = QStringLiteral("127.0.0.1:%1").arg(m_listener.serverPort());
        QTest::newRow("http") << QStringLiteral("http://%1/stored-value?q=stored-value").arg(at)
                              << QStringLiteral("http");
        QTest::newRow("https") << QStringLiteral("https://%1/stored-value").arg(at)
                               << QStringLiteral("https");
        QTest::newRow("ftp") << QStringLiteral("ftp://%1/stored-value").arg(at)
                             << QStringLiteral("ftp");
        QTest::newRow("data") << QStringLiteral("data:text/plain,stored-value")
                              << QStringLiteral("data");
        // A file address with a host names another machine, so the file scheme alone is not enough
        // to be served.
        QTest::newRow("file on another machine")
            << QStringLiteral("file://stored-value/share/stored-value") << QStringLiteral("file");
        // Here the scheme itself carries the marker text, so the log must show a fixed word in
        // place of it.
        QTest::newRow("unknown scheme")
            << QStringLiteral("stored-value:stored-value") << QStringLiteral("(other)");
    }

    void refusesWhatIsNotLocal()
    {
        QFETCH(QString, address);
        QFETCH(QString, loggedScheme);
        logged.clear();
        // The handler is in place only while get() runs. The refusal must therefore be logged
        // inside that call, and messages from the later event loop are not counted.
        const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
        std::unique_ptr<QNetworkReply> reply(manager()->get(QNetworkRequest(QUrl(address))));
        qInstallMessageHandler(previous);

        // The spy is attached after get() returns, so the reply has to signal from the event loop.
        // A signal sent inside get() would be missed here, as it would be by a caller that
        // connects afterwards.
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->error(), QNetworkReply::ContentAccessDenied);
        QVERIFY(reply->readAll().isEmpty());
        QCOMPARE(logged.size(), 1);
        QVERIFY(logged.constFirst().endsWith(loggedScheme));
        QVERIFY2(!logged.constFirst().contains(QStringLiteral("stored-value")),
                 qPrintable(logged.constFirst()));
        QVERIFY2(!logged.constFirst().contains(QStringLiteral("127.0.0.1")),
                 qPrintable(logged.constFirst()));
        // The wait gives a connection 100 ms to reach the listener, and a timeout is the expected
        // result.
        QVERIFY(!m_listener.waitForNewConnection(100));
    }

    void servesResourcesAndLocalFiles()
    {
        QTemporaryDir folder;
        QFile local(folder.filePath(QStringLiteral("local.txt")));
        QVERIFY(local.open(QIODevice::WriteOnly) && local.write("local") == 5);
        // Closing flushes the five bytes to disk before the manager opens the file by its path.
        local.close();
        QFile resource(QStringLiteral(":/Clavora/page/Main.qml"));
        QVERIFY(resource.open(QIODevice::ReadOnly));

        const QList<std::pair<QUrl, QByteArray>> served = {
            {QUrl::fromLocalFile(local.fileName()), QByteArray("local")},
            {QUrl(QStringLiteral("qrc:/Clavora/page/Main.qml")), resource.readAll()},
        };
        for (const auto& [url, content] : served) {
            std::unique_ptr<QNetworkReply> reply(manager()->get(QNetworkRequest(url)));
            QSignalSpy finished(reply.get(), &QNetworkReply::finished);
            // A local reply may already be finished when get() returns, in which case no further
            // signal would come and waiting alone would time out.
            QVERIFY(reply->isFinished() || finished.wait(5000));
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            QCOMPARE(reply->readAll(), content);
        }
    }

private:
    // The engine keeps ownership of the manager, while the replies it returns belong to the
    // caller.
    QNetworkAccessManager* manager() { return m_engine.networkAccessManager(); }

    QQmlEngine m_engine;
    QTcpServer m_listener;
};

CLAVORA_GUI_TEST_MAIN(OfflineNetworkAccessTest)

#include "tst_OfflineNetworkAccess.moc"
