#include "AccessTestSupport.h"
#include "AppServices.h"
#include "CommandBridge.h"
#include "TemporaryHome.h"
#include "UnlockedVault.h"
#include "storage/RedundantStore.h"
#include "vault/Recovery.h"
#include "vault/VaultController.h"

#include <QFile>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtQuickTest>
#include <memory>
#include <optional>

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
    QSignalSpy finished(&vault, &engine::VaultController::operationFinished);
    vault.exportBackup();
    // A quick job may report before exportBackup() returns.
    requireSetUp(!finished.isEmpty() || finished.wait(30000), "no backup was made");
    return finished.constFirst().at(1).toString();
}

} // namespace

// Gives every test file a fresh temporary home, the real engine over it, and the services that
// the screens reach: the file-open dialog answers what the test asks, and links are recorded
// instead of opened. ACCESS_TEST_SEED=vault makes a vault before the controller starts.
class AccessQuickSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        m_support = std::make_unique<AccessTestSupport>();
        m_bridge.emplace([support = m_support.get()](const QUrl& url) {
            support->recordOpenedLink(url);
            return true;
        });

        const QString backup = makeBackupText(*m_bridge, m_support->backupPassword());
        requireSetUp(backup.contains(QStringLiteral("ClavoraBackup")), "the backup text");
        const QUrl file = m_support->writeFile(QStringLiteral("clavora-backup.json"), backup);
        requireSetUp(file.isValid(), "the backup file");
        m_support->setValidBackup(file);

        m_home = std::make_unique<TemporaryHome>();
        if (qgetenv("ACCESS_TEST_SEED") == "vault") {
            engine::VaultController seeding(
                engine::RedundantStore::openDefault(m_bridge->invoker()));
            createVault(seeding, m_support->seededPassword(),
                        {QStringLiteral("Éléonore"), QStringLiteral("Saint-Étienne")});
        }

        m_vault = std::make_unique<engine::VaultController>(
            engine::RedundantStore::openDefault(m_bridge->invoker()));
        m_vault->start(std::chrono::seconds(5));
        m_services = std::make_unique<ui::AppServices>(m_vault.get(), m_bridge->invoker());
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("ClavoraTest", 1, 0, "TestSupport", m_support.get());
    }

    void cleanupTestCase()
    {
        m_services.reset();
        m_vault.reset();
    }

private:
    std::unique_ptr<AccessTestSupport> m_support;
    std::optional<host::CommandBridge> m_bridge;
    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<engine::VaultController> m_vault;
    std::unique_ptr<ui::AppServices> m_services;
};

QUICK_TEST_MAIN_WITH_SETUP(access_screen, AccessQuickSetup)

#include "tst_access_quick.moc"
