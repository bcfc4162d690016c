#include "QuickTestMain.h"
#include "QuickTestSetup.h"
#include "UnlockedVault.h"
#include "WorkspaceTestSupport.h"

#include <QtQuickTest>
#include <memory>

// Gives every test file a fresh temporary home with an unlocked vault in it (one key derivation
// for the whole file), the real engine over it, and the services the workspace reaches: the
// file dialogs answer what the test asks and links are recorded instead of opened.
class WorkspaceQuickSetup : public QuickTestSetup {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        m_home = std::make_unique<TemporaryHome>();
        m_support = std::make_unique<WorkspaceTestSupport>(m_home->dataHome());
        openBridge(
            [support = m_support.get()](const QUrl& url) { support->recordOpenedLink(url); });
        auto vault = openVault();
        createUnlockedVault(*vault, m_support->vaultPassword(),
                            {QStringLiteral("Quel est votre plat préféré ?"),
                             QStringLiteral("Dans quelle ville êtes-vous né ?")},
                            {QStringLiteral("Crêpes"), QStringLiteral("Nîmes")});
        startServices(std::move(vault), m_support.get(), m_support->dialogChooser());
    }

private:
    std::unique_ptr<WorkspaceTestSupport> m_support;
};

CLAVORA_QUICK_TEST_SETUP(workspace, WorkspaceQuickSetup)

#include "tst_workspace_quick.moc"
