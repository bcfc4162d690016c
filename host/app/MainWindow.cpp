#include "MainWindow.h"

#include "AppServices.h"
#include "AppSettings.h"
#include "MonospaceFont.h"
#include "OfflineNetworkAccess.h"
#include "StartupGuard.h"
#include "vault/VaultController.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QTranslator>
#include <chrono>

namespace clavora::host {

QIcon applicationIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/clavora-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/clavora-128.png"), QSize(128, 128));
    icon.addFile(QStringLiteral(":/icons/clavora-128@2x.png"), QSize(256, 256));
    return icon;
}

void configureApplication()
{
    // Qt's own dialogs (the file dialogs) speak French like the rest of the program.
    static QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::French), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator);
    QGuiApplication::setApplicationName(QString::fromUtf8(settings::productName));
    QGuiApplication::setApplicationVersion(QString::fromUtf8(settings::version));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(settings::applicationId));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
}

QQuickWindow* createMainWindow(QQmlApplicationEngine& engine, ui::AppServices& services)
{
    ui::denyNetworkAccess(engine);
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({{QStringLiteral("services"), QVariant::fromValue(&services)}});
    engine.load(QUrl(QStringLiteral("qrc:/Clavora/page/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return nullptr;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return nullptr;
    window->setTitle(QString::fromUtf8(settings::windowTitle));
    // Decoding the icon's pictures took about a twentieth of the time to the first frame, for a
    // picture nobody sees before the window is up: the window and the dialogs get it once the
    // first frame is out.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window] {
            const QIcon icon = applicationIcon();
            QGuiApplication::setWindowIcon(icon);
            window->setIcon(icon);
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    window->setMinimumSize(QSize(settings::windowMinimumWidth, settings::windowMinimumHeight));
    window->resize(settings::windowWidth, settings::windowHeight);
    return window;
}

std::future<void> prepareFonts()
{
    return std::async(std::launch::async, [] {
        // The monospace face is chosen by looking at the installed families, which fills the
        // database; the page's own face is then matched once.
        ui::MonospaceFont::family();
        QFontInfo(QFont(QStringLiteral("Inter"))).family(); // Theme.fontFamily
    });
}

void showWhenStarted(QQuickWindow* window, const engine::VaultController& vault)
{
    constexpr std::chrono::milliseconds longestWait(20);
    const auto show = [window] {
        if (window->isVisible())
            return;
        window->show();
        window->requestActivate();
        startupSucceeded();
    };
    if (!vault.isBusy()) {
        show();
        return;
    }
    QObject::connect(&vault, &engine::VaultController::startupFinished, window, show,
                     Qt::SingleShotConnection);
    QTimer::singleShot(longestWait, window, show);
}

} // namespace clavora::host
