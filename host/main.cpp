#include "CommandBridge.h"
#include "MainWindow.h"
#include "StartupGuard.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

using namespace clavora;

int main(int argc, char* argv[])
{
    host::hardenProcess();
    host::guardStartup();

    QGuiApplication app(argc, argv);
    host::configureApplication();

    const host::CommandBridge bridge(
        [](const QUrl& url) { return QDesktopServices::openUrl(url); });

    QQmlApplicationEngine engine;
    QQuickWindow* window = host::createMainWindow(engine);
    if (!window)
        host::failStartup("la fenêtre principale n'a pas pu être créée");
    window->show();
    window->requestActivate();
    host::startupSucceeded();

    return QGuiApplication::exec();
}
