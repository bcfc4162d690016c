// Drives the access screen of the real program window through each of its views and saves a
// screenshot of each at the window's default and minimum sizes:
//   access_screenshots <folder>
// Runs on a temporary home; nothing of the user's is touched.
#include "AccessViewModel.h"
#include "AppServices.h"
#include "CommandBridge.h"
#include "MainWindow.h"
#include "TemporaryHome.h"
#include "storage/RedundantStore.h"
#include "vault/VaultController.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace clavora;

namespace {

// Items made by a Loader are not QObject children of the page, so walk the visual tree.
QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

ui::AccessViewModel* viewModel(QQuickWindow* window)
{
    QQuickItem* screen = findItem(window->contentItem(), QStringLiteral("accessScreen"));
    auto* vm = screen ? screen->property("viewModel").value<ui::AccessViewModel*>() : nullptr;
    if (!vm)
        qFatal("no access screen");
    return vm;
}

void shoot(QQuickWindow* window, const QString& folder, const QString& name)
{
    for (const QSize size : {QSize(1100, 820), QSize(900, 650)}) {
        window->resize(size);
        QTest::qWait(400); // lets layouts settle and canvases paint
        const QString path = QStringLiteral("%1/%2-%3x%4.png")
                                 .arg(folder, name)
                                 .arg(size.width())
                                 .arg(size.height());
        // The first frame after a view change asks the canvases to paint; the next shows them.
        window->grabWindow();
        if (!window->grabWindow().save(path))
            qFatal("cannot write %s", qPrintable(path));
        qInfo("%s", qPrintable(path));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    TemporaryHome home;
    QGuiApplication app(argc, argv);
    host::configureApplication();
    const QString folder = app.arguments().value(1, QStringLiteral("."));
    QDir().mkpath(folder);

    const host::CommandBridge bridge([](const QUrl&) { return true; });
    engine::VaultController vault(engine::RedundantStore::openDefault(bridge.invoker()));
    vault.start();
    ui::AppServices services(&vault, bridge.invoker());

    QQmlApplicationEngine engine;
    QQuickWindow* window = host::createMainWindow(engine, services);
    if (!window)
        qFatal("no window");
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        qFatal("the window was not shown");

    ui::AccessViewModel* vm = viewModel(window);
    vm->openGuide();
    vm->setPassword(QStringLiteral("abc"));
    vm->submitCreationStep1();
    shoot(window, folder, QStringLiteral("1-creation-step1-guide"));

    vm->setPassword(QStringLiteral("Clé maîtresse"));
    vm->setConfirmation(QStringLiteral("Clé maîtresse"));
    vm->submitCreationStep1();
    vm->submitCreationStep2(); // points at the empty first answer
    shoot(window, folder, QStringLiteral("2-creation-step2-prompt"));
    vm->setAnswer1(QStringLiteral("Médor"));
    vm->setAnswer2(QStringLiteral("Lyon"));
    vm->setQuestion2(vm->question1());
    vm->submitCreationStep2();
    shoot(window, folder, QStringLiteral("3-creation-step2-message"));
    QObject* list = findItem(window->contentItem(), QStringLiteral("question2Picker"))
                        ->property("popup")
                        .value<QObject*>();
    QMetaObject::invokeMethod(list, "open");
    shoot(window, folder, QStringLiteral("3b-question-list"));
    QMetaObject::invokeMethod(list, "close");

    vm->setQuestion2(vm->questionChoices().at(5));
    QSignalSpy unlocked(&vault, &engine::VaultController::unlockedChanged);
    vm->submitCreationStep2();
    if (!unlocked.wait(30000))
        qFatal("no vault");
    shoot(window, folder, QStringLiteral("4-workspace-placeholder"));
    vault.onLock();
    QTest::qWait(50);

    vm = viewModel(window);
    vm->setPassword(QStringLiteral("pas le bon"));
    QSignalSpy errors(&vault, &engine::VaultController::errorChanged);
    vm->submitUnlock();
    if (!errors.wait(30000))
        qFatal("no unlock error");
    shoot(window, folder, QStringLiteral("5-unlock-error"));
    vm->openUnlockGuide();
    shoot(window, folder, QStringLiteral("6-unlock-google-guide"));

    vm->startRecovery();
    shoot(window, folder, QStringLiteral("7-recovery"));
    vm->setRecoveryAnswer1(QStringLiteral("medor"));
    vm->setRecoveryAnswer2(QStringLiteral(" LYON "));
    QSignalSpy recovered(&vault, &engine::VaultController::recoveredPasswordChanged);
    vm->submitRecovery();
    if (!recovered.wait(30000))
        qFatal("no recovery");
    shoot(window, folder, QStringLiteral("8-recovered-password"));

    // The system's file-open dialog, as the restore button opens it.
    vm->leaveRecoveredPassword();
    vm->cancelRecovery();
    vm->chooseBackupFile();
    shoot(window, folder, QStringLiteral("9-file-dialog"));
    return 0;
}
