#include "CsvImportViewModel.h"
#include "MessageDialogViewModel.h"
#include "TestMain.h"
#include "TextFileReader.h"
#include "VaultInTemporaryHome.h"
#include "WorkspaceViewModel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace clavora;

// Backups and password exports chosen in the workspace, over the real engine in a temporary
// home: a file beyond the size limit is refused at once with the usual message, before anything
// is read; a file within it is read off the GUI thread and then handled as before.
class TestChosenFiles : public QObject {
    Q_OBJECT

    QTemporaryDir m_files;
    VaultInTemporaryHome m_vault;

    // A sparse file: its size costs no disk and no time.
    QUrl sparseFile(const QString& name, qint64 size)
    {
        QFile file(m_files.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
            qFatal("cannot make %s", qPrintable(name));
        return QUrl::fromLocalFile(file.fileName());
    }

    QUrl textFile(const QString& name, const QByteArray& text)
    {
        QFile file(m_files.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot make %s", qPrintable(name));
        return QUrl::fromLocalFile(file.fileName());
    }

private slots:
    void tooLargeBackupIsRefusedAtOnce()
    {
        ui::WorkspaceViewModel workspace;
        workspace.setVault(m_vault.get());
        workspace.importBackupFile(
            sparseFile(QStringLiteral("grand.json"), ui::TextFileReader::sizeLimit + 1));
        QCOMPARE(workspace.dialog()->message(),
                 QStringLiteral("Fichier de sauvegarde JSON invalide ou corrompu."));
        QVERIFY(!m_vault->isBusy());
        QVERIFY(m_vault->isUnlocked());
    }

    void tooLargeCsvIsRefusedAtOnce()
    {
        ui::WorkspaceViewModel workspace;
        workspace.setVault(m_vault.get());
        ui::CsvImportViewModel panel;
        panel.setWorkspace(&workspace);
        panel.importFile(
            sparseFile(QStringLiteral("grand.csv"), ui::TextFileReader::sizeLimit + 1));
        QVERIFY(workspace.dialog()->message().startsWith(
            QStringLiteral("Aucun mot de passe valide trouvé dans ce fichier CSV Google.")));

        // Not left busy: the next file is read (in the background) and asks its confirmation.
        workspace.dialog()->close(true);
        panel.importFile(textFile(QStringLiteral("export.csv"), "url,password\na.fr,1\n"));
        QCOMPARE(workspace.dialog()->message(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(workspace.dialog()->message(),
                                  QStringLiteral("Voulez-vous importer 1 mots de passe depuis "
                                                 "Google ?"),
                                  30000);
        workspace.dialog()->close(false);
    }

    // A backup within the limit is read in the background; the import then runs as before
    // (here refused, as the text is no backup).
    void backupIsReadInTheBackground()
    {
        ui::WorkspaceViewModel workspace;
        workspace.setVault(m_vault.get());
        workspace.importBackupFile(textFile(QStringLiteral("autre.json"), "{\"vault\":null}"));
        QCOMPARE(workspace.dialog()->message(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(
            workspace.dialog()->message(),
            QStringLiteral("Fichier de sauvegarde JSON invalide ou corrompu."), 30000);
        QVERIFY(m_vault->isUnlocked());
    }
};

CLAVORA_GUI_TEST_MAIN(TestChosenFiles)
#include "tst_ChosenFiles.moc"
