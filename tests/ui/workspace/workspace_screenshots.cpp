// Screenshots of the workspace in its main states and at the reference window sizes, for a
// person to look at:  workspace_screenshots <folder>
// Run under a display with OpenGL (Xvfb with Mesa) to see the dialog's blurred veil.
// SHOTS_MAIN=1 instead drives the window's own root page: unlock, lock while a confirmation is
// open, unlock again, and close the window with a dialog open. SHOTS_WAIT sets the pause in
// milliseconds before each picture (slow renderers).
#include "AppServices.h"
#include "AwaitAnswer.h"
#include "CommandBridge.h"
#include "TemporaryHome.h"
#include "UnlockedVault.h"
#include "WorkspaceViewModel.h"
#include "WorkspaceWindow.h"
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

// Builds the twelve entries that each run stores. Their order and ids are part of the contract
// with main(), which opens an entry by its position and ticks others by id, so adding, moving or
// renumbering rows changes what the pictures show.
engine::Json sampleEntries()
{
    // Columns are site, user name and password. "hunter2" appears twice, so with the two entries
    // added below, 11 of the 12 passwords are distinct. One row has an empty site, to show how the
    // list presents an entry without a name.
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
    // Numbers the rows from entry-0 to entry-9. The two entries inserted later have ids of their
    // own, so a row keeps its number even though its position in the list shifts.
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
    // Entries in Japanese and with emoji, right under the first, to see the fonts' fallback.
    const engine::Json cjk{{"id", "entry-cjk"},
                           {"site", "楽天市場 (rakuten.co.jp)"},
                           {"username", "山田太郎"},
                           {"password", "Sakura-2024"},
                           {"notes", "カード 💳 : 4970 …\nRéponse secrète 🔑 : 東京"},
                           {"createdAt", 1700000000000},
                           {"updatedAt", 1700000000000}};
    const engine::Json emoji{{"id", "entry-emoji"},
                             {"site", "Carte bancaire 💳"},
                             {"username", "alice 😀 martin"},
                             {"password", "Carte-1234"},
                             {"notes", ""},
                             {"createdAt", 1700000000000},
                             {"updatedAt", 1700000000000}};
    // Both inserts go to position 1, so the later one ends up first: the result is entry-0,
    // entry-cjk, entry-emoji, entry-1 and so on. begin() is taken anew for the second insert
    // because the first one invalidates earlier iterators.
    list.insert(list.begin() + 1, emoji);
    list.insert(list.begin() + 1, cjk);
    return list;
}

} // namespace

// Prepares an unlocked vault holding the sample entries, then takes one of two routes: the run
// through the root page, which returns early, or the series of numbered pictures. The series
// shares a single window and view model, so each picture starts from the state that the steps
// before it left behind.
int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded; a later
    // call has no effect.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);

    // Comes before the store is opened and, as the first of these locals, is destroyed after the
    // vault, the services and the QML engine.
    TemporaryHome home;
    // The link handler reports success without opening anything, so no browser can appear over the
    // window during a run.
    host::CommandBridge bridge([](const QUrl&) { return true; });
    engine::VaultController vault(engine::RedundantStore::openDefault(bridge.invoker()));
    // The same password is typed again by the onLogin calls of the root page run, so the two must
    // stay equal.
    createUnlockedVault(vault, QStringLiteral("motdepasse"),
                        {QStringLiteral("Q1 ?"), QStringLiteral("Q2 ?")},
                        {QStringLiteral("a"), QStringLiteral("b")});
    // Saving answers through a callback, so the run waits here, for at most 60 seconds, before the
    // services are built over the vault.
    requireSetUp(awaitAnswer(answerOf<bool>([&](QObject* context, auto then) {
                                 vault.saveEntries(sampleEntries(), context, std::move(then));
                             }),
                             60000)
                     .has_value(),
                 "no entries");
    ui::AppServices services(&vault, bridge.invoker());

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    // The window's own root page: lock, unlock through the engine, lock with the workspace's
    // button while a confirmation is open, unlock again, and close the window with a dialog open.
    if (qEnvironmentVariableIsSet("SHOTS_MAIN")) {
        component.loadUrl(QUrl(QStringLiteral("qrc:/Clavora/page/Main.qml")));
        // The services are passed as an initial property so that they are set before the page's
        // bindings are first evaluated. The result is null when the page fails to load or its root
        // is not a window.
        auto* main = qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
            {{QStringLiteral("services"), QVariant::fromValue(&services)}}));
        if (!main)
            qFatal("%s", qPrintable(component.errorString()));
        // The vault is still unlocked from its creation; locking it before the window is shown
        // makes the page begin at the access screen.
        vault.onLock();
        main->resize(1100, 820);
        main->show();
        requireSetUp(QTest::qWaitForWindowExposed(main), "window not exposed");
        QTest::qWait(300);
        requireSetUp(main->findChild<QQuickItem*>(QStringLiteral("accessScreen")),
                     "no access screen");
        vault.onLogin(QStringLiteral("motdepasse"));
        // Unlocking finishes later, through the event loop, so the workspace is polled for by
        // object name instead of being expected at once.
        requireSetUp(
            QTest::qWaitFor(
                [&] { return main->findChild<QQuickItem*>(QStringLiteral("workspaceScreen")); },
                30000),
            "no workspace after unlock");
        QTest::qWait(500);
        requireSetUp(main->grabWindow().save(folder + QStringLiteral("/20-main-unlocked.png")),
                     "save");
        auto* shown = main->findChild<QQuickItem*>(QStringLiteral("workspaceScreen"));
        auto* model = shown->property("viewModel").value<ui::WorkspaceViewModel*>();
        model->deleteSelected(); // nothing ticked: no dialog
        model->entries()->toggleSelect(QStringLiteral("entry-0"));
        model->deleteSelected(); // the confirmation stays open while the vault locks
        QTest::qWait(300);
        model->lock();
        requireSetUp(
            QTest::qWaitFor(
                [&] { return main->findChild<QQuickItem*>(QStringLiteral("accessScreen")); }, 5000),
            "no access screen after lock");
        QTest::qWait(400);
        requireSetUp(main->grabWindow().save(folder + QStringLiteral("/21-main-locked.png")),
                     "save");
        vault.onLogin(QStringLiteral("motdepasse"));
        requireSetUp(
            QTest::qWaitFor(
                [&] { return main->findChild<QQuickItem*>(QStringLiteral("workspaceScreen")); },
                30000),
            "no workspace after the second unlock");
        // The screen and its model are looked up again because the pointers from before the lock
        // belong to the earlier workspace and may no longer be valid.
        shown = main->findChild<QQuickItem*>(QStringLiteral("workspaceScreen"));
        model = shown->property("viewModel").value<ui::WorkspaceViewModel*>();
        // entry-0 was ticked before the lock, so a count of 0 shows that the selection did not
        // carry over into the new session.
        requireSetUp(model->entries()->selectedCount() == 0 && model->generator()->length() == 16,
                     "the second unlock did not start afresh");
        model->startNewEntry();
        // Nothing is ticked yet, so this opens no dialog; the call after the toggle does, while
        // the new entry is still being edited.
        model->deleteSelected();
        model->entries()->toggleSelect(QStringLiteral("entry-0"));
        model->deleteSelected();
        QTest::qWait(500);
        delete main; // closing the window with a dialog open
        qInfo("main page: unlock, lock, unlock and close went through");
        return 0;
    }
    const auto [window, workspace, vm] = createWorkspaceWindow(engine, services);

    // Takes one picture at the given size and saves it as a PNG in the output folder. An unset,
    // non-numeric, zero or negative SHOTS_WAIT reads as no more than 0 and gives the 400 ms pause.
    auto shoot = [&](const QString& name, int width, int height) {
        window->resize(width, height);
        window->show();
        requireSetUp(QTest::qWaitForWindowExposed(window), "window not exposed");
        QTest::qWait(qEnvironmentVariableIntValue("SHOTS_WAIT") > 0
                         ? qEnvironmentVariableIntValue("SHOTS_WAIT")
                         : 400);
        const QImage image = window->grabWindow();
        requireSetUp(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")), "save");
    };

    vm->entries()->toggleSelect(QStringLiteral("entry-1"));
    vm->entries()->toggleSelect(QStringLiteral("entry-4"));
    // The copy mark and the save status run out in real time, after 2,000 ms and 2,200 ms, so the
    // first picture must follow closely. The default pause of 400 ms leaves room for that, whereas
    // SHOTS_WAIT=3000 would outlast both.
    vm->copyEntryPassword(0);
    vm->reportSaveOutcome(true);
    shoot(QStringLiteral("01-list-1100x820"), 1100, 820);
    shoot(QStringLiteral("02-list-900x650"), 900, 650);
    shoot(QStringLiteral("03-list-700x650"), 700, 650);
    shoot(QStringLiteral("04-list-600x700"), 600, 700);

    vm->entries()->setSearch(QStringLiteral("zzz"));
    shoot(QStringLiteral("05-no-result-1100x820"), 1100, 820);
    // An empty search brings the whole list back before the editor is opened by position.
    vm->entries()->setSearch(QString());

    // Position 1 is entry-cjk, whose notes mix Japanese, emoji and accented French, so the
    // editor's fonts are put to the test too.
    vm->editEntry(1);
    vm->editor()->togglePasswordShown();
    shoot(QStringLiteral("06-editor-existing-1100x820"), 1100, 820);
    shoot(QStringLiteral("06b-editor-cjk-900x650"), 900, 650);
    vm->startNewEntry();
    vm->submitEditor(); // empty site: the required-field bubble
    shoot(QStringLiteral("07-editor-new-prompt-1100x820"), 1100, 820);
    shoot(QStringLiteral("08-editor-new-900x650"), 900, 650);
    vm->cancelEditor();

    // The dialog opens over a window already at its size, as a person would see it.
    window->resize(1100, 820);
    QTest::qWait(300);
    // Relies on entry-1 and entry-4 still being ticked from the start of the series; with no
    // selection, no confirmation would open.
    vm->deleteSelected();
    shoot(QStringLiteral("09-confirm-1100x820"), 1100, 820);
    // Answering no keeps the ticked entries in the vault, so the later list pictures still have
    // all twelve.
    vm->dialog()->close(false);
    window->resize(900, 650);
    QTest::qWait(300);
    vm->alert(QStringLiteral("Fichier de sauvegarde JSON invalide ou corrompu."));
    shoot(QStringLiteral("10-alert-900x650"), 900, 650);
    vm->dialog()->close(true);

    // The failed outcome also clears itself after 2,200 ms, so it is reported right before the
    // picture that should show it.
    vm->reportSaveOutcome(false);
    vm->selectTab(ui::WorkspaceViewModel::Tab::Files);
    shoot(QStringLiteral("11-files-tab-1100x820"), 1100, 820);
    vm->selectTab(ui::WorkspaceViewModel::Tab::Vault);
    vm->entries()->clearSelection();
    shoot(QStringLiteral("12-list-no-selection-1100x820"), 1100, 820);

    // The real save dialog of an export, with nothing answering it.
    vm->exportBackup();
    shoot(QStringLiteral("13-export-save-dialog-1100x820"), 1100, 820);

    // The window is deleted by hand, with the export still unanswered, so that it goes before the
    // QML engine and the services it uses leave scope.
    delete window;
    return 0;
}
