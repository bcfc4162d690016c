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
#include <chrono>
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
    // the application's own set-up and is awaited before the window shows, so a build with a
    // broken primitive still never runs.
    auto selfTest = std::async(std::launch::async, [] { return engine::runCryptoSelfTest(); });

    const host::CommandBridge bridge(
        [](const QUrl& url) { return QDesktopServices::openUrl(url); });
    // Opening the stores' databases needs neither the application nor the window system.
    auto store = std::async(std::launch::async, [invoke = bridge.invoker()] {
        return engine::RedundantStore::openDefault(invoke);
    });

    QGuiApplication app(argc, argv);
    host::configureApplication();
    host::chooseSceneGraphBackend();
    ui::installPasswordFieldAccessibility();
    auto fonts = host::prepareFonts();

    // The start-up test (is there a vault, which questions) runs while the page loads; the
    // window shows once it has ended, so a person with a vault never sees the creation form
    // flash before the unlock form.
    engine::VaultController vault(store.get());
    vault.start(std::chrono::milliseconds(0));
    ui::AppServices services(&vault, bridge.invoker());

    QQmlApplicationEngine engine;
    QQuickWindow* window = host::createMainWindow(engine, services);
    if (!window)
        host::failStartup("la fenêtre principale n'a pas pu être créée");
    fonts.wait();
    if (const auto checked = selfTest.get(); !checked)
        host::failStartup(qPrintable(checked.error().message));
    // Reported once, for the start-up measurements in bench/; the screens not shown yet are
    // prepared once the first frame is out.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [sinceStart, window] {
            static bool reported = false;
            if (std::exchange(reported, true))
                return;
            qCInfo(lcHost).noquote() << "first frame after" << sinceStart.elapsed() << "ms";
            QMetaObject::invokeMethod(window, "preloadScreens", Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    host::showWhenStarted(window, vault);

    return QGuiApplication::exec();
}
