#pragma once

#include "CommandBridge.h"
#include "TemporaryHome.h"
#include "vault/VaultController.h"

#include <memory>

// The real engine and its three stores in a temporary home, with a vault created and unlocked
// there: for the tests of the screens' C++ that look at what was stored.
class VaultInTemporaryHome {
public:
    // Creates the vault; stops the test program when it cannot (no result would mean anything).
    VaultInTemporaryHome();

    clavora::engine::VaultController* get() const { return m_vault.get(); }
    clavora::engine::VaultController* operator->() const { return m_vault.get(); }
    // Waits, at most a minute, until the controller has no operation left.
    bool idle() const;

private:
    TemporaryHome m_home;
    clavora::host::CommandBridge m_bridge{[](const QUrl&) { return false; }};
    std::unique_ptr<clavora::engine::VaultController> m_vault;
};
