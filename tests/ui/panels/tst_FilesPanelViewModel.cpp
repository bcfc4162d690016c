/*
 * Checks that a row in the files panel stands for one record even when ids cannot tell records
 * apart. The first test saves five such records through the engine, then downloads and deletes by
 * row and compares the bytes and the names left in the vault. Saves and downloads finish later
 * than the calls that start them, so each result is waited for. The second test takes the removal
 * rule alone, on plain lists.
 */
#include "AppServices.h"
#include "FileDialogs.h"
#include "FilesPanelViewModel.h"
#include "MessageDialogViewModel.h"
#include "TestMain.h"
#include "VaultInTemporaryHome.h"
#include "WorkspaceViewModel.h"
#include "crypto/Base64.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace clavora;
using engine::Json;

namespace {

// The id is taken as Json so that the number 5 and the text "5" keep their types. The size counts
// the raw content, not its longer Base64 form.
Json file(Json id, const char* name, const char* content)
{
    Json record = Json::object();
    record["id"] = std::move(id);
    record["name"] = name;
    record["type"] = "text/plain";
    record["size"] = std::strlen(content);
    record["dataUrl"] = "data:text/plain;base64," + engine::toBase64Ascii(QByteArray(content));
    record["createdAt"] = 1700000000000;
    return record;
}

} // namespace

// The files panel over the real engine in a temporary home, with records such as a backup made
// elsewhere may bring: ids that repeat, and ids that differ only in type (5 and "5"). Each row
// downloads and deletes its own record.
class TestFilesPanelViewModel : public QObject {
    Q_OBJECT

    QTemporaryDir m_downloads;
    // Must stay above m_services, which is built from its pointer; members are initialised in the
    // order of declaration.
    VaultInTemporaryHome m_vault;
    ui::AppServices m_services{m_vault.get(), {}};

    // Reads the vault's own document rather than the panel's rows, so a change seen only on screen
    // would not pass.
    QStringList storedNames() const
    {
        QStringList names;
        for (const Json& record : *m_vault->document().files)
            names << QString::fromStdString(record.at("name").get<std::string>());
        return names;
    }

    // Downloads the row and gives the name it was offered under and the bytes written.
    QPair<QString, QByteArray> download(ui::FilesPanelViewModel& panel, int row)
    {
        QString offered;
        // Set before the download starts, as it answers in place of the file dialog. Each call
        // installs a new one because the lambda refers to a local of this call.
        m_services.fileDialogs()->setChooser([&](const ui::FileDialogs::Request& request) {
            offered = request.suggestedFile.fileName();
            return QUrl::fromLocalFile(m_downloads.filePath(offered));
        });
        panel.download(row);
        // The file appears whole, when it is committed.
        if (!QTest::qWaitFor(
                [&] { return !offered.isEmpty() && QFile::exists(m_downloads.filePath(offered)); },
                10000))
            return {};
        // The wait goes by the existence of the file, so each name can be downloaded only once per
        // run; a repeat would find the earlier file at once. Every failure returns an empty pair,
        // which no expected value equals.
        QFile written(m_downloads.filePath(offered));
        if (!written.open(QIODevice::ReadOnly))
            return {};
        return {offered, written.readAll()};
    }

private slots:
    void rowsNameTheirOwnRecord()
    {
        Json files = Json::array();
        files.push_back(file(5, "nombre.txt", "cinq"));
        files.push_back(file("5", "texte.txt", "cinq en texte"));
        files.push_back(file("d", "premier.txt", "un"));
        files.push_back(file("d", "second.txt", "deux"));
        files.push_back(file("d", "troisieme.txt", "trois"));
        m_vault->saveFiles(files, nullptr, {});
        // The save must have ended before the stored names are read and the panel is filled.
        QVERIFY(m_vault.idle());
        QCOMPARE(storedNames().size(), 5);

        ui::WorkspaceViewModel workspace;
        workspace.setVault(m_vault.get());
        workspace.setServices(&m_services);
        ui::FilesPanelViewModel panel;
        panel.setWorkspace(&workspace);
        QCOMPARE(panel.rows()->rowCount(), 5);

        // Row 1 has the id "5" and row 0 the number 5; a comparison that ignored the type would
        // deliver "cinq" here.
        QCOMPARE(download(panel, 1),
                 qMakePair(QStringLiteral("texte.txt"), QByteArray("cinq en texte")));
        QCOMPARE(download(panel, 0), qMakePair(QStringLiteral("nombre.txt"), QByteArray("cinq")));
        // Row 3 is the second of three records with the id "d"; taking the first match would give
        // premier.txt.
        QCOMPARE(download(panel, 3), qMakePair(QStringLiteral("second.txt"), QByteArray("deux")));

        // This only asks the question; the record goes once the dialog is closed with true.
        panel.remove(3);
        QCOMPARE(workspace.dialog()->message(), QStringLiteral("Supprimer ce fichier du coffre ?"));
        workspace.dialog()->close(true);
        QTRY_COMPARE_WITH_TIMEOUT(
            storedNames(), QStringList({"nombre.txt", "texte.txt", "premier.txt", "troisieme.txt"}),
            60000);
        // The removed row 3 lay below this one, so row 1 is still texte.txt. The number 5 in row 0
        // has to survive.
        panel.remove(1);
        workspace.dialog()->close(true);
        QTRY_COMPARE_WITH_TIMEOUT(
            storedNames(), QStringList({"nombre.txt", "premier.txt", "troisieme.txt"}), 60000);
        QVERIFY(m_vault.idle());
        QCOMPARE(panel.rows()->rowCount(), 3);
    }

    // A deletion confirmed after another save moved the record still removes that record.
    void deletionFollowsItsRecord()
    {
        // All three share one id, so only the position and the rest of the record can tell them
        // apart.
        Json files = Json::array();
        files.push_back(file("x", "a.txt", "a"));
        files.push_back(file("x", "b.txt", "b"));
        files.push_back(file("x", "c.txt", "c"));
        const Json chosen = files[2];
        // The chosen record c.txt moves from index 2 to 1, and b.txt now stands at 2. Removing by
        // index alone would delete the wrong one.
        const Json moved = Json::array({files[0], files[2], files[1]});
        QVERIFY(ui::withoutRecord(files, chosen, 2) == Json::array({files[0], files[1]}));
        QVERIFY(ui::withoutRecord(moved, chosen, 2) == Json::array({files[0], files[1]}));
        // The record is already gone and index 2 lies past the end, so the list comes back
        // unchanged.
        QVERIFY(ui::withoutRecord(Json::array({files[0]}), chosen, 2) == Json::array({files[0]}));
    }
};

CLAVORA_GUI_TEST_MAIN(TestFilesPanelViewModel)
#include "tst_FilesPanelViewModel.moc"
