#pragma once

#include "CommandBridge.h"
#include "vault/VaultController.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace clavora::ui {

// What the screens get from the program: the vault controller, the open-link command and the
// build's settings. The program (or a test) makes one instance before the QML is loaded.
class AppServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(clavora::engine::VaultController* vault READ vault CONSTANT)
    Q_PROPERTY(QString initialSecurityCode READ initialSecurityCode CONSTANT)

public:
    AppServices(engine::VaultController* vault, host::InvokeHost invokeHost,
                QObject* parent = nullptr);
    ~AppServices() override;

    static AppServices* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    engine::VaultController* vault() const { return m_vault; }
    QString initialSecurityCode() const;

    // Hands a web or contact link to the system through the host's open-link command.
    Q_INVOKABLE bool openExternalLink(const QString& url) const;

private:
    engine::VaultController* m_vault;
    host::InvokeHost m_invokeHost;
};

} // namespace clavora::ui
