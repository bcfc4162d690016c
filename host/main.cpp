#include "AppServices.h"
#include "CommandBridge.h"
#include "Logging.h"
#include "MainWindow.h"
#include "MemoryPolicy.h"
#include "PasswordFieldAccessibility.h"
#include "SceneGraphBackend.h"
#include "StartupGuard.h"
#include "crypto/CryptoSelfTest.h"
#include "storage/RedundantStore.h"
#include "vault/VaultController.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <future>
#include <utility>

using namespace clavora;

int main(int argc, char* argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    host::keepLargeBuffersMapped();
    host::hardenProcess();
    host::guardStartup();
    // Most of the self-test's cost is the crypto library's one-time set-up (its configuration,
    // its provider, the random generator), which the first unlock would pay anyway: it runs beside
    // the application's own set-up and is awaited before anything can derive a key or seal, so a
    // build with a broken primitive still never runs.
    auto selfTest = std::async(std::launch::async, [] { return engine::runCryptoSelfTest(); });

    QGuiApplication app(argc, argv);
    host::configureApplication();
    host::chooseSceneGraphBackend();
    ui::installPasswordFieldAccessibility();
    if (const auto checked = selfTest.get(); !checked)
        host::failStartup(qPrintable(checked.error().message));

    const host::CommandBridge bridge(
        [](const QUrl& url) { return QDesktopServices::openUrl(url); });

    // The start-up test runs before the first frame, so a person with a vault never sees the
    // creation form flash before the unlock form.
    engine::VaultController vault(engine::RedundantStore::openDefault(bridge.invoker()));
    vault.start();
    ui::AppServices services(&vault, bridge.invoker());

    QQmlApplicationEngine engine;
    QQuickWindow* window = host::createMainWindow(engine);
    if (!window)
        host::failStartup("la fenêtre principale n'a pas pu être créée");
    // Reported once, for the start-up measurements in bench/.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [sinceStart, window] {
            static bool reported = false;
            if (!std::exchange(reported, true))
                qCInfo(lcHost).noquote() << "first frame after" << sinceStart.elapsed() << "ms";
        },
        Qt::DirectConnection);
    window->show();
    window->requestActivate();
    host::startupSucceeded();

    return QGuiApplication::exec();
}
