/*
 * Exercises the real main window, the embedded build marker and the program's failure to start.
 * The first test builds the window and its services in this process on a temporary home, then runs
 * the event loop until the close ends it. The second reads a file from the Qt resources of the
 * test program. The third starts the built program as a child process, so its failed start cannot
 * end the test run.
 */
#include "AppServices.h"
#include "AppSettings.h"
#include "CommandBridge.h"
#include "MainWindow.h"
#include "StartupGuard.h"
#include "TemporaryHome.h"
#include "TestMain.h"
#include "storage/RedundantStore.h"
#include "vault/VaultController.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void windowHasTheFixedSettingsAndClosingQuitsWithZero()
    {
        // Locals are destroyed in reverse order: the engine first, then the services, the vault
        // they refer to, the bridge, and this home last.
        TemporaryHome home;
        clavora::host::configureApplication();
        // As the program does: the controller and the services exist before the page loads.
        const clavora::host::CommandBridge bridge([](const QUrl&) { return false; });
        clavora::engine::VaultController vault(
            clavora::engine::RedundantStore::openDefault(bridge.invoker()));
        vault.start();
        clavora::ui::AppServices services(&vault, bridge.invoker());
        QQmlApplicationEngine engine;
        QQuickWindow* window = clavora::host::createMainWindow(engine);
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QCOMPARE(window->title(), QStringLiteral("CLAVORA - V10"));
        QCOMPARE(window->size(), QSize(1100, 820));
        QCOMPARE(window->minimumSize(), QSize(900, 650));
        QCOMPARE(window->maximumSize(), QSize(16777215, 16777215)); // no maximum
        QVERIFY(!window->icon().isNull());

        // Closing the window must end the program's event loop by itself; should it not, the
        // loop is ended after a while with another code.
        QTimer::singleShot(0, window, &QWindow::close);
        QTimer::singleShot(30000, qApp, [] { QGuiApplication::exit(3); });
        // The zero timer fires only once this loop runs; a quit asked for before exec() would have
        // no loop to end. A result of 3 means that the close did not end it.
        QCOMPARE(QGuiApplication::exec(), 0);
        QVERIFY(!window->isVisible());
    }

    void embeddedBuildMarker()
    {
        QFile marker(QStringLiteral(":/VERSION_INSTALLABLE_V10.txt"));
        QVERIFY(marker.open(QIODevice::ReadOnly));
        const QByteArray text = marker.readAll();
        // Checks the shape, not the calendar: digits are only counted, and $ also accepts one
        // final newline.
        QVERIFY2(QRegularExpression(
                     QStringLiteral(
                         "^V10 build ok \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"))
                     .match(QString::fromLatin1(text))
                     .hasMatch(),
                 text.constData());
    }

    void programExits101WithoutAWindowSystem()
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(CLAVORA_PROGRAM), QStringList());
        QVERIFY(program.waitForFinished(30000));
        // Checked before the code, which has a meaning only after a normal exit; an abort would
        // show here as CrashExit.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), clavora::host::kStartupFailureStatus);
        QVERIFY(program.readAllStandardError().contains("CLAVORA: démarrage impossible"));
    }
};

CLAVORA_GUI_TEST_MAIN(TestMainWindow)
#include "tst_MainWindow.moc"
