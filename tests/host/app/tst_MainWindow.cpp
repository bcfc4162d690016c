#include "AccessViewModel.h"
#include "AppServices.h"
#include "AppSettings.h"
#include "CommandBridge.h"
#include "FileDialogs.h"
#include "MainWindow.h"
#include "StartupGuard.h"
#include "TemporaryHome.h"
#include "TestMain.h"
#include "UnlockedVault.h"
#include "storage/RedundantStore.h"
#include "storage/StoragePaths.h"
#include "storage/StoreLock.h"
#include "vault/VaultController.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <optional>

namespace {

// The program's window as main() sets it up: the controller and the services exist before the
// page loads. Make the temporary home first.
struct ProgramWindow {
    explicit ProgramWindow(std::chrono::milliseconds startupBudget = std::chrono::milliseconds(20))
        : vault(clavora::engine::RedundantStore::openDefault(bridge.invoker()))
    {
        vault.start(startupBudget);
        window = clavora::host::createMainWindow(engine, services);
    }

    const clavora::host::CommandBridge bridge{[](const QUrl&) { return false; }};
    clavora::engine::VaultController vault;
    clavora::ui::AppServices services{&vault, bridge.invoker()};
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void windowHasTheFixedSettingsAndClosingQuitsWithZero()
    {
        TemporaryHome home;
        clavora::host::configureApplication();
        ProgramWindow program;
        QQuickWindow* window = program.window;
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QCOMPARE(window->title(), QStringLiteral("CLAVORA - V10"));
        QCOMPARE(window->size(), QSize(1100, 820));
        QCOMPARE(window->minimumSize(), QSize(900, 650));
        QCOMPARE(window->maximumSize(), QSize(16777215, 16777215)); // no maximum
        QTRY_VERIFY(!window->icon().isNull());                      // once the first frame is out
        QVERIFY(!QGuiApplication::windowIcon().isNull());

        // Closing the window must end the program's event loop by itself; should it not, the
        // loop is ended after a while with another code.
        QTimer::singleShot(0, window, &QWindow::close);
        QTimer::singleShot(30000, qApp, [] { QGuiApplication::exit(3); });
        QCOMPARE(QGuiApplication::exec(), 0);
        QVERIFY(!window->isVisible());
    }

    // The start-up test runs while the page loads; the window must not show before it has
    // ended, or a person with a vault would see the creation form before the unlock form.
    void windowShowsTheUnlockFormFromItsFirstFrameWhenAVaultExists()
    {
        TemporaryHome home;
        {
            const clavora::host::CommandBridge bridge([](const QUrl&) { return false; });
            clavora::engine::VaultController creator(
                clavora::engine::RedundantStore::openDefault(bridge.invoker()));
            createUnlockedVault(creator, QStringLiteral("motdepasse"),
                                {QStringLiteral("Q1 ?"), QStringLiteral("Q2 ?")},
                                {QStringLiteral("a"), QStringLiteral("b")});
        }
        // The stores' lock held as another instance's write would: the start-up test waits for
        // it, so the window is surely made before the test ends. Once it is let go, the test ends
        // on the worker while this thread sleeps, and tells the window only through its events.
        clavora::engine::StoreLock stores(clavora::engine::coordinationDirectory() + u'/' +
                                          clavora::engine::RedundantStore::lockFileName);
        QVERIFY(stores.acquire(clavora::engine::StoreLock::Mode::Exclusive, std::chrono::seconds(5))
                    .ok());
        ProgramWindow program(std::chrono::milliseconds(0));
        QVERIFY(program.vault.isBusy());
        QQuickWindow* window = program.window;
        QVERIFY(window);
        auto* screen = window->findChild<QQuickItem*>(QStringLiteral("accessScreen"));
        QVERIFY(screen);
        auto* model = screen->property("viewModel").value<clavora::ui::AccessViewModel*>();
        QVERIFY(model);
        stores.release();
        QThread::msleep(500);
        QVERIFY(program.vault.isBusy()); // else this would not test the wait

        std::optional<clavora::ui::AccessViewModel::View> viewWhenShown;
        connect(window, &QWindow::visibleChanged, this, [&](bool visible) {
            if (visible && !viewWhenShown)
                viewWhenShown = model->view();
        });
        clavora::host::showWhenStarted(window, program.vault);
        QTRY_VERIFY(viewWhenShown.has_value());
        QCOMPARE(*viewWhenShown, clavora::ui::AccessViewModel::View::Unlock);
        QVERIFY(!program.vault.isBusy());
    }

    // The system dialog is made on the first request; it shows it and answers through the
    // file-dialog service.
    void windowsOwnFileDialogShowsARequestAndAnswersIt()
    {
        TemporaryHome home;
        ProgramWindow program;
        QQuickWindow* window = program.window;
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        auto* dialogs = program.services.fileDialogs();
        // What each request was answered with, in the order of the answers.
        QStringList answers;
        const auto answered = [&answers](const QString& request) {
            return [&answers, request](std::optional<QUrl> file) {
                answers << request + (file ? QStringLiteral(": ") + file->toString()
                                           : QStringLiteral(": annulé"));
            };
        };
        dialogs->openFile(QStringLiteral("Restaurer"), {QStringLiteral("Sauvegarde (*.json)")},
                          window, answered(QStringLiteral("first")));
        QObject* dialog = nullptr;
        QTRY_VERIFY((dialog = window->findChild<QObject*>(QStringLiteral("systemFileDialog"))));
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Restaurer"));
        QCOMPARE(dialog->property("nameFilters").toStringList(),
                 QStringList{QStringLiteral("Sauvegarde (*.json)")});

        // A second request while the first is shown answers the first as cancelled.
        dialogs->openFile(QStringLiteral("Importer"), {}, window,
                          answered(QStringLiteral("second")));
        QTRY_COMPARE(answers, QStringList{QStringLiteral("first: annulé")});
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Importer"));
        QMetaObject::invokeMethod(dialog, "reject");
        QTRY_COMPARE(answers, (QStringList{QStringLiteral("first: annulé"),
                                           QStringLiteral("second: annulé")}));
    }

    void embeddedBuildMarker()
    {
        QFile marker(QStringLiteral(":/VERSION_INSTALLABLE_V10.txt"));
        QVERIFY(marker.open(QIODevice::ReadOnly));
        const QByteArray text = marker.readAll();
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
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), clavora::host::kStartupFailureStatus);
        QVERIFY(program.readAllStandardError().contains("CLAVORA: démarrage impossible"));
    }
};

CLAVORA_GUI_TEST_MAIN(TestMainWindow)
#include "tst_MainWindow.moc"
