#include "AwaitAnswer.h"
#include "ManualScheduler.h"
#include "SecretClipboard.h"
#include "TestMain.h"
#include "VaultInTemporaryHome.h"
#include "WorkspaceViewModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace clavora;
using engine::Json;
using ui::WorkspaceViewModel;

namespace {

Json entry(const char* id, const char* site, const char* password, qint64 createdAt)
{
    return Json{
        {"id", id},    {"site", site},           {"username", "u"},       {"password", password},
        {"notes", ""}, {"createdAt", createdAt}, {"updatedAt", createdAt}};
}

} // namespace

// The workspace's actions over the real engine in a temporary home, where C++ can look at what
// was stored and drive time by hand.
class TestWorkspaceViewModel : public QObject {
    Q_OBJECT

private:
    VaultInTemporaryHome m_vault;

    bool store(const Json& entries)
    {
        const auto saved = awaitAnswer(answerOf<bool>([&](QObject* context, auto then) {
            m_vault->saveEntries(entries, context, std::move(then));
        }));
        return saved && saved->toBool();
    }

    const Json& stored() const { return *m_vault->document().passwords; }

private slots:
    void init()
    {
        Json entries = Json::array();
        entries.push_back(entry("e1", "Alpha", "same", 1000));
        entries.push_back(entry("e2", "Beta", "same", 2000));
        entries.push_back(entry("e3", "Gamma", "other", 3000));
        QVERIFY(store(entries));
    }

    // The first submit saves; presses while it is under way are ignored, so one new entry is
    // added, at the end, with the injected time and a fresh version 4 id.
    void submitSavesOnce()
    {
        WorkspaceViewModel workspace;
        workspace.setClock([] { return qint64(1700000000000); });
        workspace.setVault(m_vault.get());
        QCOMPARE(workspace.uniquePercentage(), 67);

        workspace.startNewEntry();
        workspace.editor()->setSite(QStringLiteral("  Delta  "));
        workspace.editor()->setPassword(QStringLiteral("neuf"));
        workspace.submitEditor();
        workspace.submitEditor();
        QVERIFY(QTest::qWaitFor([&] { return !workspace.editorOpen(); }, 60000));
        QVERIFY(m_vault.idle());

        QCOMPARE(stored().size(), std::size_t(4));
        const Json& added = stored()[3];
        QStringList members;
        for (const auto& [name, value] : added.items())
            members << QString::fromStdString(name);
        QCOMPARE(members, (QStringList{"id", "site", "username", "password", "notes", "createdAt",
                                       "updatedAt"}));
        QCOMPARE(engine::jsonString(added["site"]), "Delta");
        QCOMPARE(added["createdAt"].get<qint64>(), 1700000000000);
        QVERIFY(QRegularExpression(
                    "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                    .match(QString::fromStdString(added["id"].get<std::string>()))
                    .hasMatch());
        QCOMPARE(workspace.entryCount(), 4);
        QCOMPARE(workspace.uniquePercentage(), 75);
        QCOMPARE(workspace.saveStatus()->text(), "Enregistré");
    }

    // A save that ends after the user closed the editor and began a new entry leaves the new
    // form alone.
    void lateSaveLeavesNewForm()
    {
        WorkspaceViewModel workspace;
        workspace.setVault(m_vault.get());
        workspace.editEntry(1);
        QCOMPARE(workspace.editor()->site(), "Beta");
        workspace.editor()->setSite(QStringLiteral("Beta 2"));
        workspace.submitEditor();
        workspace.cancelEditor();
        workspace.startNewEntry();
        workspace.editor()->setSite(QStringLiteral("En cours"));
        QVERIFY(
            QTest::qWaitFor([&] { return workspace.saveStatus()->text() == "Enregistré"; }, 60000));
        QVERIFY(workspace.editorOpen());
        QVERIFY(workspace.isNewEntry());
        QCOMPARE(workspace.editor()->site(), "En cours");
        QCOMPARE(engine::jsonString(stored()[1]["site"]), "Beta 2");
        QCOMPARE(stored()[1]["createdAt"].get<qint64>(), 2000);
    }

    // Copies put the password on the clipboard as a secret; each copy clears the mark 2,000 ms
    // after itself, so a second copy one second later shows for one second only.
    void copyMarks()
    {
        ManualScheduler clock;
        WorkspaceViewModel workspace;
        workspace.setScheduler(&clock);
        workspace.setVault(m_vault.get());
        workspace.copyEntryPassword(2);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(data->text(), "other");
        QCOMPARE(data->data(ui::SecretClipboard::linuxHintFormat), QByteArray("secret"));
        QCOMPARE(workspace.entries()->copiedId(), "e3");
        clock.advance(1999);
        QCOMPARE(workspace.entries()->copiedId(), "e3"); // not a millisecond short of 2,000 ms
        clock.advance(1);
        QCOMPARE(workspace.entries()->copiedId(), QString());

        workspace.copyEntryPassword(2);
        clock.advance(1000);
        workspace.copyEntryPassword(0);
        QCOMPARE(workspace.entries()->copiedId(), "e1");
        clock.advance(999);
        QCOMPARE(workspace.entries()->copiedId(), "e1");
        clock.advance(1);
        QCOMPARE(workspace.entries()->copiedId(), QString());
        clock.advance(5000);
        QCOMPARE(workspace.entries()->copiedId(), QString());
    }

    // A confirmation replaced by another request never continues: the bulk delete it guarded
    // is not carried out.
    void replacedConfirmationDoesNothing()
    {
        WorkspaceViewModel workspace;
        workspace.setVault(m_vault.get());
        workspace.entries()->toggleSelect(QStringLiteral("e1"));
        workspace.deleteSelected();
        QCOMPARE(workspace.dialog()->message(),
                 "Supprimer définitivement 1 entrée(s) sélectionnée(s) ?");
        bool answered = false;
        workspace.confirm(QStringLiteral("Autre question ?"), [&](bool) { answered = true; });
        workspace.dialog()->close(true);
        QVERIFY(answered);
        QVERIFY(m_vault.idle());
        QCOMPARE(stored().size(), std::size_t(3));
        QCOMPARE(workspace.entries()->selectedCount(), 1);
    }
};

CLAVORA_GUI_TEST_MAIN(TestWorkspaceViewModel)

#include "tst_WorkspaceViewModel.moc"
