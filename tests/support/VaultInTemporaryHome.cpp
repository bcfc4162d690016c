/*
 * Gives a test a real controller whose vault is already created and unlocked.
 */
#include "VaultInTemporaryHome.h"

#include "UnlockedVault.h"
#include "storage/RedundantStore.h"

#include <QTest>

using clavora::engine::RedundantStore;
using clavora::engine::VaultController;

// m_home is declared before m_vault, so the folders are redirected before openDefault() runs and
// restored only after the controller is gone.
VaultInTemporaryHome::VaultInTemporaryHome()
    : m_vault(std::make_unique<VaultController>(RedundantStore::openDefault(m_bridge.invoker())))
{
    createUnlockedVault(*m_vault, QStringLiteral("motdepasse"),
                        {QStringLiteral("Question 1 ?"), QStringLiteral("Question 2 ?")},
                        {QStringLiteral("un"), QStringLiteral("deux")});
}

bool VaultInTemporaryHome::idle() const
{
    return QTest::qWaitFor([this] { return !m_vault->isBusy(); }, 60000);
}
