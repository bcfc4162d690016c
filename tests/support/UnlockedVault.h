#pragma once

#include <QString>
#include <QStringList>

namespace clavora::engine {
class VaultController;
}

// Stops the test program when its set-up cannot be made: no test result would mean anything.
void requireSetUp(bool condition, const char* what);

// Starts the controller, creates a vault with these recovery questions and answers in the current
// home and waits until it is unlocked.
void createUnlockedVault(clavora::engine::VaultController& vault, const QString& password,
                         const QStringList& questions, const QStringList& answers);
