#pragma once

#include "AwaitAnswer.h"
#include "CommandBridge.h"
#include "TemporaryHome.h"
#include "storage/RedundantStore.h"
#include "vault/VaultController.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>

// A controller over the real stores in a temporary home, and the waits its tests need.
struct VaultFixture {
    TemporaryHome home;
    clavora::host::CommandBridge bridge{[](const QUrl&) { return false; }};
    std::unique_ptr<clavora::engine::VaultController> controller;

    VaultFixture() { restart(); }

    // A new controller on the same stores, as after a restart of the program.
    void restart()
    {
        controller.reset();
        controller = std::make_unique<clavora::engine::VaultController>(
            clavora::engine::RedundantStore::openDefault(bridge.invoker()));
        controller->start();
        waitIdle();
    }

    // A separate view of the stores, for looking at what was written. Open it only while the
    // controller is idle.
    std::unique_ptr<clavora::engine::RedundantStore> store() const
    {
        return clavora::engine::RedundantStore::openDefault(bridge.invoker());
    }

    QString item(const QString& key) const
    {
        auto value = store()->readItem(key);
        return value && value.value() ? *value.value() : QStringLiteral("<absent>");
    }

    bool waitIdle(int timeoutMs = 120000)
    {
        return QTest::qWaitFor([this] { return !controller->isBusy(); }, timeoutMs);
    }

    // Waits for an answer object of the controller, which it then deletes. On a time-out the
    // answer is "<no answer>", and an undefined answer is "<undefined>", which the caller's
    // comparison shows.
    static QVariant await(clavora::engine::VaultAnswer* answer)
    {
        const std::optional<QVariant> result = awaitAnswer(answer);
        if (!result)
            return QStringLiteral("<no answer>");
        return result->isValid() ? *result : QStringLiteral("<undefined>");
    }

    bool createVault(const QString& password = QStringLiteral("motdepasse"))
    {
        controller->onSetup(password,
                            {QStringLiteral("Quelle est votre ville de naissance ?"),
                             QStringLiteral("Quel est le nom de votre école primaire ?")},
                            {QStringLiteral("Saint-Étienne"), QStringLiteral("Jules Ferry")});
        return waitIdle() && controller->isUnlocked();
    }

    bool unlock(const QString& password = QStringLiteral("motdepasse"))
    {
        controller->onLogin(password);
        return waitIdle() && controller->isUnlocked();
    }
};
