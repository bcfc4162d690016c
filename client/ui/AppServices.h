#pragma once

#include "CommandBridge.h"
#include "FileDialogs.h"
#include "vault/VaultController.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace clavora::ui {

// What the screens get from the program: the vault controller, the file dialogs, the open-link
// command and the build's settings. The program (or a test) makes one instance and hands it to
// the window, which hands it down to each screen.
class AppServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the program and handed to the window")
    Q_PROPERTY(clavora::engine::VaultController* vault READ vault CONSTANT)
    Q_PROPERTY(clavora::ui::FileDialogs* fileDialogs READ fileDialogs CONSTANT)
    Q_PROPERTY(QString initialSecurityCode READ initialSecurityCode CONSTANT)

public:
    AppServices(engine::VaultController* vault, host::InvokeHost invokeHost,
                QObject* parent = nullptr);

    engine::VaultController* vault() const { return m_vault; }
    FileDialogs* fileDialogs() const { return m_fileDialogs; }
    QString initialSecurityCode() const;

    // Hands a web or contact link to the system through the host's open-link command.
    Q_INVOKABLE bool openExternalLink(const QString& url) const;

private:
    engine::VaultController* m_vault;
    FileDialogs* m_fileDialogs;
    host::InvokeHost m_invokeHost;
};

} // namespace clavora::ui
