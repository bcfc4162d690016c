#include "AccessTestSupport.h"
#include "AwaitAnswer.h"
#include "QuickTestMain.h"
#include "QuickTestSetup.h"
#include "TemporaryHome.h"
#include "UnlockedVault.h"
#include "storage/RedundantStore.h"
#include "vault/Recovery.h"
#include "vault/VaultController.h"

#include <QSignalSpy>
#include <QtQuickTest>
#include <memory>

using namespace clavora;

namespace {

// Creates a vault in the current home, with the first and third questions, and waits for it.
void createVault(engine::VaultController& vault, const QString& password,
                 const QStringList& answers)
{
    const QStringList& questions = engine::recoveryQuestionList();
    createUnlockedVault(vault, password, {questions.at(0), questions.at(2)}, answers);
}

// The backup text of a vault made in a home of its own, so that the tested home stays empty.
QString makeBackupText(const host::CommandBridge& bridge, const QString& password)
{
    TemporaryHome elsewhere;
    engine::VaultController vault(engine::RedundantStore::openDefault(bridge.invoker()));
    createVault(vault, password, {QStringLiteral("Félix"), QStringLiteral("Lyon")});
    const auto backup = awaitAnswer(vault.exportBackup(), 30000);
    requireSetUp(backup.has_value(), "no backup was made");
    return backup->toString();
}

} // namespace

// Gives every test file a fresh temporary home, the real engine over it, and the services that
// the screens reach: the file-open dialog answers what the test asks, and links are recorded
// instead of opened. ACCESS_TEST_SEED=vault makes a vault before the controller starts.
class AccessQuickSetup : public QuickTestSetup {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        m_support = std::make_unique<AccessTestSupport>();
        openBridge(
            [support = m_support.get()](const QUrl& url) { support->recordOpenedLink(url); });

        const QString backup = makeBackupText(*m_bridge, m_support->backupPassword());
        requireSetUp(backup.contains(QStringLiteral("ClavoraBackup")), "the backup text");
        const QUrl file = m_support->writeFile(QStringLiteral("clavora-backup.json"), backup);
        requireSetUp(file.isValid(), "the backup file");
        m_support->setValidBackup(file);

        m_home = std::make_unique<TemporaryHome>();
        if (qgetenv("ACCESS_TEST_SEED") == "vault") {
            createVault(*openVault(), m_support->seededPassword(),
                        {QStringLiteral("Éléonore"), QStringLiteral("Saint-Étienne")});
        }

        m_support->setStoredEntriesReader([this](const QString& password) {
            auto reader = openVault();
            reader->start(std::chrono::seconds(5));
            QSignalSpy unlocked(reader.get(), &engine::VaultController::unlockedChanged);
            reader->onLogin(password);
            if (!reader->isUnlocked() && !unlocked.wait(60000))
                return QVariantList();
            return reader->isUnlocked() ? reader->entries() : QVariantList();
        });

        auto vault = openVault();
        vault->start(std::chrono::seconds(5));
        startServices(std::move(vault), m_support.get(), m_support->dialogChooser());
    }

private:
    std::unique_ptr<AccessTestSupport> m_support;
};

CLAVORA_QUICK_TEST_SETUP(access_screen, AccessQuickSetup)

#include "tst_access_quick.moc"
