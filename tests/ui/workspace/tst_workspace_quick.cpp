#include "AppServices.h"
#include "CommandBridge.h"
#include "TemporaryHome.h"
#include "UnlockedVault.h"
#include "WorkspaceTestSupport.h"
#include "storage/RedundantStore.h"
#include "vault/VaultController.h"

#include <QQmlEngine>
#include <QtQuickTest>
#include <memory>
#include <optional>

using namespace clavora;

// Gives every test file a fresh temporary home with an unlocked vault in it (one key derivation
// for the whole file), the real engine over it, and the services the workspace reaches: the
// file dialogs answer what the test asks and links are recorded instead of opened.
class WorkspaceQuickSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        m_home = std::make_unique<TemporaryHome>();
        m_support = std::make_unique<WorkspaceTestSupport>(m_home->dataHome());
        m_bridge.emplace([support = m_support.get()](const QUrl& url) {
            support->recordOpenedLink(url);
            return true;
        });
        m_vault = std::make_unique<engine::VaultController>(
            engine::RedundantStore::openDefault(m_bridge->invoker()));
        createUnlockedVault(*m_vault, m_support->vaultPassword(),
                            {QStringLiteral("Quel est votre plat préféré ?"),
                             QStringLiteral("Dans quelle ville êtes-vous né ?")},
                            {QStringLiteral("Crêpes"), QStringLiteral("Nîmes")});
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
    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<WorkspaceTestSupport> m_support;
    std::optional<host::CommandBridge> m_bridge;
    std::unique_ptr<engine::VaultController> m_vault;
    std::unique_ptr<ui::AppServices> m_services;
};

QUICK_TEST_MAIN_WITH_SETUP(workspace, WorkspaceQuickSetup)

#include "tst_workspace_quick.moc"
