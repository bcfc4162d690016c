// Screenshots of the three workspace panels, for a person to look at:
//   panels_screenshots <folder>
// The files tab empty and with two files, the vault tab with the import guide, the CSV
// confirmation, and the security tab at 1100 and 900 px wide (with a message and the shown master
// password, with the recovery questions, and stacked below 768 px). SHOTS_WAIT sets the pause in
// milliseconds before each picture (slow renderers).
#include "AppServices.h"
#include "CommandBridge.h"
#include "CsvImportViewModel.h"
#include "FilesPanelViewModel.h"
#include "SecurityPanelViewModel.h"
#include "TemporaryHome.h"
#include "UnlockedVault.h"
#include "WorkspaceViewModel.h"
#include "WorkspaceWindow.h"
#include "storage/RedundantStore.h"
#include "vault/VaultController.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace clavora;

namespace {

// Each fixture goes into a folder that deletes itself at the end of the run. The QFile closes as
// the function returns, so the bytes are flushed before a caller passes the path on; a short write
// fails the set-up like a failed open.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    QFile file(dir.filePath(name));
    requireSetUp(file.open(QIODevice::WriteOnly) && file.write(content) == content.size(),
                 "fixture");
    return file.fileName();
}

} // namespace

// One window walks through all the pictures, and each step starts from the state the one before
// left behind, so the order of the blocks matters as much as their content.
int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    // The style has to be set before the engine loads any Qt Quick Controls, because a later call
    // has no effect on controls already loaded.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    // An unset, non-numeric, zero or negative value falls back to 400 ms.
    const int pause = qEnvironmentVariableIntValue("SHOTS_WAIT") > 0
                          ? qEnvironmentVariableIntValue("SHOTS_WAIT")
                          : 400;

    // Created before the store is opened and destroyed after it, since locals go in reverse order.
    TemporaryHome home;
    QTemporaryDir files;
    // The callback reports success without doing anything with the URL.
    host::CommandBridge bridge([](const QUrl&) { return true; });
    engine::VaultController vault(engine::RedundantStore::openDefault(bridge.invoker()));
    // The password and the first answer are typed again in the security pictures below, so they
    // must stay the same in both places.
    createUnlockedVault(vault, QStringLiteral("Soleil-Levant-2024"),
                        {QStringLiteral("Quel est le nom de votre premier animal de compagnie ?"),
                         QStringLiteral("Dans quelle ville êtes-vous né ?")},
                        {QStringLiteral("Filou"), QStringLiteral("Nîmes")});
    ui::AppServices services(&vault, bridge.invoker());

    QQmlEngine engine;
    const auto [window, workspace, vm] = createWorkspaceWindow(engine, services);
    auto* filesPanel = workspace->property("filesPanel").value<ui::FilesPanelViewModel*>();
    auto* csvImport = workspace->property("csvImport").value<ui::CsvImportViewModel*>();
    requireSetUp(filesPanel && csvImport, "no view models");

    // Showing an already visible window changes nothing, so this serves for the first display and
    // for later resizes. Its pause adds to the one in shoot: a picture right after a resize comes
    // 800 ms later by default.
    auto resize = [&](int width, int height) {
        window->resize(width, height);
        window->show();
        requireSetUp(QTest::qWaitForWindowExposed(window), "window not exposed");
        QTest::qWait(pause);
    };
    // The name carries no extension; the suffix added here also makes Qt choose the PNG format.
    auto shoot = [&](const QString& name) {
        QTest::qWait(pause);
        requireSetUp(
            window->grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")),
            "save");
    };
    // The view is looked up at the time of the call, once its tab has been selected and drawn.
    auto securityPanel = [&]() {
        auto* view = window->findChild<QQuickItem*>(QStringLiteral("securityPanel"));
        requireSetUp(view, "no security panel");
        return view->property("panel").value<ui::SecurityPanelViewModel*>();
    };
    // Both conditions are needed: the request must have ended and left a text. What the text says
    // is not checked, so a refusal ends the wait too.
    auto awaitMessage = [&](ui::SecurityPanelViewModel* panel) {
        requireSetUp(
            QTest::qWaitFor([&] { return !panel->busy() && !panel->message().isEmpty(); }, 60000),
            "no answer from the engine");
    };

    resize(1100, 820);
    vm->selectTab(ui::WorkspaceViewModel::Tab::Files);
    shoot(QStringLiteral("01-files-empty-1100x820"));

    // 184320 bytes is 180 KiB, while the second file stays below 1 KiB, so the list shows a large
    // and a small size, next to a long and a short name.
    QByteArray pdf(184320, 'x');
    filesPanel->addFile(QUrl::fromLocalFile(writeFile(
        files, QStringLiteral("Contrat de location - appartement rue de la République.pdf"), pdf)));
    // Adding a file finishes later than the call. Waiting for its row before adding the next keeps
    // the order of the two rows fixed.
    requireSetUp(QTest::qWaitFor([&] { return filesPanel->rows()->rowCount() == 1; }, 60000),
                 "file 1");
    filesPanel->addFile(
        QUrl::fromLocalFile(writeFile(files, QStringLiteral("clé-ssh.pub"), QByteArray(742, 'k'))));
    requireSetUp(QTest::qWaitFor([&] { return filesPanel->rows()->rowCount() == 2; }, 60000),
                 "file 2");
    shoot(QStringLiteral("02-files-two-1100x820"));
    resize(900, 650);
    shoot(QStringLiteral("03-files-two-900x650"));

    resize(1100, 820);
    vm->openImportGuide();
    shoot(QStringLiteral("04-import-guide-1100x820"));
    resize(900, 650);
    shoot(QStringLiteral("05-import-guide-900x650"));
    const QByteArray csv = "name,url,username,password,note\n"
                           "GitHub,https://github.com/login,alice,pw1,\n"
                           "Banque,https://www.banque.fr/,a.martin,pw2,\n"
                           "Courriel,https://mail.example.com/,alice@example.com,pw3,Perso\n";
    csvImport->importFile(QUrl::fromLocalFile(writeFile(files, QStringLiteral("export.csv"), csv)));
    // The file is read in the background; the open dialog is the sign that its entries are ready
    // to confirm.
    requireSetUp(QTest::qWaitFor([&] { return vm->dialog()->isOpen(); }, 60000), "no confirmation");
    shoot(QStringLiteral("06-csv-confirmation-900x650"));
    // Closing with false declines the import, and the dialog no longer covers the next tab.
    vm->dialog()->close(false);

    resize(1100, 820);
    vm->selectTab(ui::WorkspaceViewModel::Tab::Security);
    shoot(QStringLiteral("07-security-empty-1100x820"));
    ui::SecurityPanelViewModel* panel = securityPanel();
    panel->setCode(QStringLiteral("0847"));
    panel->viewMasterPassword();
    awaitMessage(panel);
    panel->setOldPassword(QStringLiteral("Soleil-Levant-2024"));
    panel->setAnswer1(QStringLiteral("Filou"));
    // Whether the typed text is visible is a property of the field, not of the view model, so the
    // item itself is needed. The name "shown" must match the QML property: setProperty on an
    // undeclared name would only add a dynamic one.
    auto* newPassword = window->findChild<QQuickItem*>(QStringLiteral("newPasswordField"));
    requireSetUp(newPassword, "no new password field");
    panel->setNewPassword(QStringLiteral("Lune-Montante-2025"));
    newPassword->setProperty("shown", true);
    shoot(QStringLiteral("08-security-shown-1100x820"));
    resize(900, 650);
    shoot(QStringLiteral("09-security-shown-900x650"));
    // One answer missing: the engine refuses, and the panel keeps what was typed.
    resize(1100, 820);
    panel->changeMasterPassword();
    // Only the end of the request is awaited, as a message left by the earlier request would
    // satisfy awaitMessage too early.
    requireSetUp(QTest::qWaitFor([&] { return !panel->busy(); }, 60000), "still busy");
    shoot(QStringLiteral("10-security-answers-refused-1100x820"));

    // Back on the tab: everything empty again; the cards' placeholders in a narrow centre panel.
    vm->selectTab(ui::WorkspaceViewModel::Tab::Vault);
    vm->selectTab(ui::WorkspaceViewModel::Tab::Security);
    resize(900, 650);
    auto* flick = window->findChild<QQuickItem*>(QStringLiteral("securityFlick"));
    requireSetUp(flick, "no flickable");
    // Scrolls to the very end: the last valid offset is the content height minus the visible
    // height. It follows the resize because both heights depend on the window size.
    flick->setProperty("contentY", flick->property("contentHeight").toReal() -
                                       flick->property("height").toReal());
    shoot(QStringLiteral("11-security-cards-900x650"));
    resize(700, 820);
    shoot(QStringLiteral("12-security-stacked-700x820"));

    // The window goes first, while the engine, the services and the vault it uses still exist.
    delete window;
    return 0;
}
