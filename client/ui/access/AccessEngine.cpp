/*
 * Puts a vault controller behind the interface the access screen uses, passing reads and
 * operations straight through. Four change signals of the controller merge into a single
 * inputsChanged, after which the listener reads the inputs again. The controller is not owned:
 * once it is destroyed the QPointer is null, reads give fixed defaults and operations do nothing.
 */
#include "AccessEngine.h"

#include "vault/VaultController.h"

namespace clavora::ui {

VaultAccessEngine::VaultAccessEngine(engine::VaultController* vault, QObject* parent)
    : AccessEngine(parent), m_vault(vault)
{
    Q_ASSERT(vault);
    using engine::VaultController;
    connect(vault, &VaultController::isSetupChanged, this, &AccessEngine::inputsChanged);
    connect(vault, &VaultController::errorChanged, this, &AccessEngine::inputsChanged);
    connect(vault, &VaultController::recoveryQuestionsChanged, this, &AccessEngine::inputsChanged);
    connect(vault, &VaultController::recoveredPasswordChanged, this, &AccessEngine::inputsChanged);
}

bool VaultAccessEngine::isSetup() const
{
    // True stands for a vault still to be created: AccessViewModel::refresh() shows the creation
    // steps for it and the unlock form for false. A vanished vault thus reads like no engine at
    // all.
    return m_vault ? m_vault->isSetup() : true;
}

QString VaultAccessEngine::error() const
{
    return m_vault ? m_vault->error() : QString();
}

QStringList VaultAccessEngine::recoveryQuestions() const
{
    return m_vault ? m_vault->recoveryQuestions() : QStringList();
}

QString VaultAccessEngine::recoveredPassword() const
{
    return m_vault ? m_vault->recoveredPassword() : QString();
}

void VaultAccessEngine::setup(const QString& password, const QStringList& questions,
                              const QStringList& answers)
{
    if (m_vault)
        m_vault->onSetup(password, questions, answers);
}

void VaultAccessEngine::login(const QString& password)
{
    if (m_vault)
        m_vault->onLogin(password);
}

void VaultAccessEngine::recover(const QStringList& answers)
{
    if (m_vault)
        m_vault->onRecover(answers);
}

void VaultAccessEngine::clearRecovered()
{
    if (m_vault)
        m_vault->onClearRecovered();
}

void VaultAccessEngine::importBackup(const QString& text, std::function<void(bool)> done)
{
    if (m_vault)
        m_vault->onImportBackup(text, this, std::move(done));
}

} // namespace clavora::ui

#include "moc_AccessEngine.cpp"
