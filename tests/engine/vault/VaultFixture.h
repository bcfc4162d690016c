#pragma once

#include "CommandBridge.h"
#include "TemporaryHome.h"
#include "storage/RedundantStore.h"
#include "vault/VaultController.h"

#include <QHash>
#include <QSignalSpy>
#include <QTest>
#include <memory>

// A controller over the real stores in a temporary home, and the waits its tests need.
struct VaultFixture {
    TemporaryHome home;
    clavora::host::CommandBridge bridge{[](const QUrl&) { return false; }};
    // Every answer of the controller by request number, gathered from its start: two queued
    // operations can answer in the same turn of the event loop.
    QHash<int, QVariant> answers;
    std::unique_ptr<clavora::engine::VaultController> controller;

    VaultFixture() { restart(); }

    // A new controller on the same stores, as after a restart of the program.
    void restart()
    {
        controller.reset();
        answers.clear();
        controller = std::make_unique<clavora::engine::VaultController>(
            clavora::engine::RedundantStore::openDefault(bridge.invoker()));
        QObject::connect(controller.get(), &clavora::engine::VaultController::operationFinished,
                         controller.get(), [this](int id, const QVariant& value) {
                             answers.insert(id, value.isValid()
                                                    ? value
                                                    : QVariant(QStringLiteral("<undefined>")));
                         });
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

    QVariant await(int requestId)
    {
        // On a time-out the answer is "<no answer>", which the caller's comparison shows.
        (void)QTest::qWaitFor([this, requestId] { return answers.contains(requestId); }, 120000);
        return answers.value(requestId, QStringLiteral("<no answer>"));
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
