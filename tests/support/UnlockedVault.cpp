/*
 * Set-up helpers that either leave the test a usable, unlocked vault or end the process through
 * qFatal().
 */
#include "UnlockedVault.h"

#include "vault/VaultController.h"

#include <QSignalSpy>
#include <chrono>

void requireSetUp(bool condition, const char* what)
{
    if (!condition)
        qFatal("test set-up failed: %s", what);
}

void createUnlockedVault(clavora::engine::VaultController& vault, const QString& password,
                         const QStringList& questions, const QStringList& answers)
{
    using clavora::engine::VaultController;
    vault.start(std::chrono::seconds(5));
    // The spy must exist before onSetup(): it records an early signal, which wait() alone would
    // miss by watching only for new ones.
    QSignalSpy unlocked(&vault, &VaultController::unlockedChanged);
    vault.onSetup(password, questions, answers);
    // A quick creation may report before onSetup() returns.
    requireSetUp((!unlocked.isEmpty() || unlocked.wait(60000)) && vault.isUnlocked(),
                 "the vault could not be created");
}
