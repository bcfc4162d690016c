#pragma once

#include "AppServices.h"
#include "CommandBridge.h"
#include "TemporaryHome.h"
#include "vault/VaultController.h"

#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

// What the Qt Quick test runners share: the real engine over a temporary home, a command
// bridge whose links are recorded instead of opened, the services handed to the screens (the
// QML singleton ClavoraTest.TestServices, in place of the window that hands them down), and the
// runner's own support object as the QML singleton ClavoraTest.TestSupport. A runner derives
// from it and builds these in its applicationAvailable() slot.
class QuickTestSetup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine);
    void cleanupTestCase();

protected:
    // The bridge the engine and the services use, handing every link to `recordLink`.
    void openBridge(std::function<void(const QUrl&)> recordLink);
    // A controller over the stores of the current home, through the bridge.
    std::unique_ptr<clavora::engine::VaultController> openVault() const;
    // Makes `vault` the one the screens reach, and `support` their TestSupport singleton; the
    // services' file dialogs are answered by `chooser` (none: the system's dialogs).
    void startServices(std::unique_ptr<clavora::engine::VaultController> vault, QObject* support,
                       clavora::ui::FileDialogs::Chooser chooser = {});

    std::optional<clavora::host::CommandBridge> m_bridge;
    std::unique_ptr<TemporaryHome> m_home;

private:
    QObject* m_testSupport = nullptr;
    std::unique_ptr<clavora::engine::VaultController> m_vault;
    std::unique_ptr<clavora::ui::AppServices> m_services;
};
