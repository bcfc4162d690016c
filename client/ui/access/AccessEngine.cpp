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
    connect(vault, &VaultController::operationFinished, this,
            &VaultAccessEngine::onOperationFinished);
}

bool VaultAccessEngine::isSetup() const
{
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
    if (!m_vault)
        return;
    // A job that ends at once reports before its request number is returned.
    m_submitting = true;
    const int requestId = m_vault->onImportBackup(text);
    m_submitting = false;
    const auto early = m_earlyResults.constFind(requestId);
    if (early != m_earlyResults.cend()) {
        const bool accepted = early.value();
        m_earlyResults.clear();
        // Still answered later, from the event loop, as promised.
        QMetaObject::invokeMethod(
            this, [done = std::move(done), accepted] { done(accepted); }, Qt::QueuedConnection);
        return;
    }
    m_earlyResults.clear();
    m_pendingImports.insert(requestId, std::move(done));
}

void VaultAccessEngine::onOperationFinished(int requestId, const QVariant& result)
{
    // An import that failed without an answer counts as refused.
    const bool accepted = result.typeId() == QMetaType::Bool && result.toBool();
    if (m_submitting) {
        m_earlyResults.insert(requestId, accepted);
        return;
    }
    const auto pending = m_pendingImports.constFind(requestId);
    if (pending == m_pendingImports.cend())
        return; // another screen's request
    const std::function<void(bool)> done = pending.value();
    m_pendingImports.erase(pending);
    done(accepted);
}

} // namespace clavora::ui

#include "moc_AccessEngine.cpp"
