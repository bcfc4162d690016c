// Screenshots of the workspace in its main states and at the reference window sizes, for a
// person to look at:  workspace_screenshots <folder>
// Run under a display with OpenGL (Xvfb with Mesa) to see the dialog's blurred veil.
#include "AppServices.h"
#include "CommandBridge.h"
#include "TemporaryHome.h"
#include "WorkspaceViewModel.h"
#include "storage/RedundantStore.h"
#include "text/Json.h"
#include "vault/VaultController.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace clavora;

namespace {

void require(bool condition, const char* what)
{
    if (!condition)
        qFatal("screenshots: %s", what);
}

engine::Json sampleEntries()
{
    const char* rows[][3] = {{"GitHub", "alice.martin@example.com", "hunter2"},
                             {"Banque Populaire", "a.martin", "Sésame-2024"},
                             {"Courriel professionnel", "alice@societe.fr", "hunter2"},
                             {"Netflix", "famille.martin@example.com", "Popcorn!"},
                             {"Impôts (impots.gouv.fr)", "1234567890123", "T@xes-2024"},
                             {"Amazon", "alice.martin@example.com", "Colis#77"},
                             {"", "sans-site@example.com", "x"},
                             {"Wikipédia", "AliceM", "Encyclo_42"},
                             {"Free Mobile", "0612345678", "Forfait$5"},
                             {"Steam", "alice_gaming", "GameOn!9"}};
    engine::Json list = engine::Json::array();
    int n = 0;
    for (const auto& row : rows) {
        list.push_back(engine::Json{{"id", "entry-" + std::to_string(n++)},
                                    {"site", row[0]},
                                    {"username", row[1]},
                                    {"password", row[2]},
                                    {"notes", ""},
                                    {"createdAt", 1700000000000},
                                    {"updatedAt", 1700000000000}});
    }
    return list;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);

    TemporaryHome home;
    host::CommandBridge bridge([](const QUrl&) { return true; });
    engine::VaultController vault(engine::RedundantStore::openDefault(bridge.invoker()));
    vault.start(std::chrono::seconds(5));
    QSignalSpy unlocked(&vault, &engine::VaultController::unlockedChanged);
    vault.onSetup(QStringLiteral("motdepasse"), {QStringLiteral("Q1 ?"), QStringLiteral("Q2 ?")},
                  {QStringLiteral("a"), QStringLiteral("b")});
    require(unlocked.wait(60000), "no vault");
    QSignalSpy saved(&vault, &engine::VaultController::operationFinished);
    vault.saveEntries(sampleEntries());
    require(saved.wait(60000), "no entries");
    ui::AppServices services(&vault, bridge.invoker());

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    if (qEnvironmentVariableIsSet("SHOTS_QML")) {
        QFile custom(qEnvironmentVariable("SHOTS_QML"));
        custom.open(QIODevice::ReadOnly);
        component.setData(custom.readAll(), QUrl(QStringLiteral("qrc:/custom.qml")));
        auto* w = qobject_cast<QQuickWindow*>(component.create());
        if (!w)
            qFatal("%s", qPrintable(component.errorString()));
        w->resize(800, 600);
        w->show();
        QTest::qWaitForWindowExposed(w);
        QTest::qWait(300);
        delete w;
        return 0;
    }
    component.setData(R"(
        import QtQuick
        import QtQuick.Window
        import Clavora
        Window {
            color: Theme.windowBackground
            WorkspaceScreen { objectName: "workspace"; anchors.fill: parent; focus: true }
        })",
                      QUrl(QStringLiteral("qrc:/screenshots.qml")));
    auto* window = qobject_cast<QQuickWindow*>(component.create());
    if (!window)
        qFatal("%s", qPrintable(component.errorString()));
    auto* workspace = window->findChild<QQuickItem*>(QStringLiteral("workspace"));
    auto* vm = workspace->property("viewModel").value<ui::WorkspaceViewModel*>();
    require(vm, "no view model");

    int shots = 0;
    const int stopAfter = qEnvironmentVariableIntValue("SHOTS_STOP");
    auto shoot = [&](const QString& name, int width, int height) {
        if (stopAfter && shots >= stopAfter) {
            delete window;
            qInfo("deleted after %d shots", shots);
            std::exit(0);
        }
        ++shots;
        window->resize(width, height);
        window->show();
        require(QTest::qWaitForWindowExposed(window), "window not exposed");
        QTest::qWait(qEnvironmentVariableIntValue("SHOTS_WAIT") > 0
                         ? qEnvironmentVariableIntValue("SHOTS_WAIT")
                         : 400);
        const QImage image = window->grabWindow();
        require(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")), "save");
    };

    vm->entries()->toggleSelect(QStringLiteral("entry-1"));
    vm->entries()->toggleSelect(QStringLiteral("entry-4"));
    vm->copyEntryPassword(0);
    vm->reportSaveOutcome(true);
    shoot(QStringLiteral("01-list-1100x820"), 1100, 820);
    shoot(QStringLiteral("02-list-900x650"), 900, 650);
    shoot(QStringLiteral("03-list-700x650"), 700, 650);
    shoot(QStringLiteral("04-list-600x700"), 600, 700);

    vm->entries()->setSearch(QStringLiteral("zzz"));
    shoot(QStringLiteral("05-no-result-1100x820"), 1100, 820);
    vm->entries()->setSearch(QString());

    vm->editEntry(1);
    vm->editor()->togglePasswordShown();
    shoot(QStringLiteral("06-editor-existing-1100x820"), 1100, 820);
    vm->startNewEntry();
    vm->submitEditor(); // empty site: the required-field bubble
    shoot(QStringLiteral("07-editor-new-prompt-1100x820"), 1100, 820);
    shoot(QStringLiteral("08-editor-new-900x650"), 900, 650);
    vm->cancelEditor();
    auto checkpoint = [&](const char* name) {
        if (qEnvironmentVariable("SHOTS_AT") == QLatin1String(name)) {
            QTest::qWait(200);
            delete window;
            std::exit(0);
        }
    };
    checkpoint("cancel");

    // The dialog opens over a window already at its size, as a person would see it.
    window->resize(1100, 820);
    QTest::qWait(300);
    vm->deleteSelected();
    checkpoint("confirm-open");
    shoot(QStringLiteral("09-confirm-1100x820"), 1100, 820);
    vm->dialog()->close(false);
    checkpoint("confirm-closed");
    window->resize(900, 650);
    QTest::qWait(300);
    vm->alert(QStringLiteral("Fichier de sauvegarde JSON invalide ou corrompu."));
    shoot(QStringLiteral("10-alert-900x650"), 900, 650);
    vm->dialog()->close(true);
    checkpoint("alert-closed");

    vm->reportSaveOutcome(false);
    vm->selectTab(ui::WorkspaceViewModel::Tab::Files);
    checkpoint("files");
    shoot(QStringLiteral("11-files-tab-1100x820"), 1100, 820);
    vm->selectTab(ui::WorkspaceViewModel::Tab::Vault);
    vm->entries()->clearSelection();
    shoot(QStringLiteral("12-list-no-selection-1100x820"), 1100, 820);

    if (qEnvironmentVariableIsSet("SHOTS_DELETE_ITEM_FIRST"))
        delete workspace;
    delete window;
    return 0;
}
