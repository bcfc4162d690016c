/*
 * Holds what the user types to view the master password, change it or change the four-digit code,
 * and passes it to the vault controller. Each action goes through begin(), which allows one at a
 * time, then awaitAnswer(), which stores the request id and the function to run on its result.
 * onOperationFinished() matches results by id and either applies them or just ends the busy state.
 * The recovery questions are read under an id of their own, so that read can overlap an action.
 */
#include "SecurityPanel.h"

#include "vault/SecretText.h"
#include "vault/VaultController.h"

#include <utility>

namespace clavora::ui {

// Keeps the first four ASCII digits and skips everything else: "12a3 456" gives "1234". Shorter
// input gives a shorter text, so the result may have fewer than four digits.
QString filterSecurityCode(QStringView text)
{
    QString digits;
    for (QChar ch : text) {
        if (digits.size() == 4)
            break;
        if (ch >= u'0' && ch <= u'9')
            digits.append(ch);
    }
    return digits;
}

SecurityPanel::SecurityPanel(QObject* parent) : QObject(parent) {}

SecurityPanel::~SecurityPanel()
{
    wipeSecrets();
}

void SecurityPanel::wipeSecrets()
{
    // The panel and its fields drop these texts together: wiped where they share them.
    for (QString* secret : {&m_code, &m_newCode, &m_oldPassword, &m_newPassword, &m_answer1,
                            &m_answer2, &m_shownMasterPassword})
        engine::wipeShared(*secret);
}

void SecurityPanel::setVault(engine::VaultController* vault)
{
    if (m_vault == vault)
        return;
    if (m_vault)
        disconnect(m_vault, nullptr, this, nullptr);
    m_vault = vault;
    // The questions belong to the previous vault, so they are emptied before vaultChanged() and
    // stay empty until the new vault's read answers.
    m_recoveryQuestions.clear();
    if (vault) {
        connect(vault, &engine::VaultController::recoveryQuestionsChanged, this,
                &SecurityPanel::readRecoveryQuestions);
        connect(vault, &engine::VaultController::operationFinished, this,
                &SecurityPanel::onOperationFinished);
    }
    emit vaultChanged();
    readRecoveryQuestions();
}

// A new read replaces the stored id, so a late answer to an earlier read matches nothing and is
// ignored. Without a vault the id is 0, meaning no read is pending.
void SecurityPanel::readRecoveryQuestions()
{
    // Asked of the stores each time rather than taken from start-up, whose read may have
    // failed: the answer fields show exactly when the engine would use them.
    m_questionsRequest = m_vault ? m_vault->recoveryQuestionsToAnswer() : 0;
}

void SecurityPanel::setRecoveryQuestions(const QStringList& questions)
{
    if (m_recoveryQuestions == questions)
        return;
    m_recoveryQuestions = questions;
    emit vaultChanged();
}

void SecurityPanel::setAnswer1(const QString& text)
{
    m_answer1 = text;
    emit changed();
}

void SecurityPanel::setAnswer2(const QString& text)
{
    m_answer2 = text;
    emit changed();
}

// The id exists only once the vault call has returned, so this relies on the result being
// signalled afterwards; a result arriving before the id is stored would not be recognised.
void SecurityPanel::awaitAnswer(int requestId, std::function<void(const QVariant&)> apply)
{
    m_request = requestId;
    m_apply = std::move(apply);
}

void SecurityPanel::onOperationFinished(int requestId, const QVariant& result)
{
    if (requestId != 0 && requestId == m_questionsRequest) {
        m_questionsRequest = 0;
        // Unreadable: the fields stay as they were; a change then judges with its own read.
        if (result.isValid())
            setRecoveryQuestions(result.toStringList());
        return;
    }
    // The vault signals every finished operation here, including ones this panel did not start;
    // those are passed over.
    if (requestId != m_request || !m_apply)
        return;
    m_request = 0;
    // The slot is emptied before the function runs, so a repeated signal cannot apply the same
    // result twice.
    const auto apply = std::exchange(m_apply, nullptr);
    // No answer at all (a store that failed): nothing changes but the running mark.
    if (!result.isValid())
        abandon();
    else
        apply(result);
}

void SecurityPanel::viewMasterPassword()
{
    if (!m_vault || !begin())
        return;
    awaitAnswer(m_vault->onUnlockMasterPassword(m_code),
                [this](const QVariant& password) { applyUnlock(password); });
}

void SecurityPanel::changeMasterPassword()
{
    if (!m_vault || !begin())
        return;
    // With no recovery questions the vault receives an empty list; otherwise it receives both
    // answers in order, even if one is blank.
    const QStringList answers =
        recoveryQuestions().isEmpty() ? QStringList() : QStringList{m_answer1, m_answer2};
    awaitAnswer(m_vault->onChangeMasterPassword(m_code, m_oldPassword, m_newPassword, answers),
                [this](const QVariant& result) { applyMasterPasswordChange(result.toMap()); });
}

void SecurityPanel::changeCode()
{
    if (!m_vault || !begin())
        return;
    awaitAnswer(m_vault->onChangePin(m_code, m_newCode),
                [this](const QVariant& result) { applyCodeChange(result.toMap()); });
}

void SecurityPanel::setCode(const QString& text)
{
    // Listeners are told even when filtering leaves the code unchanged, as when a fifth digit is
    // typed after "1234".
    m_code = filterSecurityCode(text);
    emit changed();
}

void SecurityPanel::setNewCode(const QString& text)
{
    m_newCode = filterSecurityCode(text);
    emit changed();
}

void SecurityPanel::setOldPassword(const QString& text)
{
    m_oldPassword = text;
    emit changed();
}

void SecurityPanel::setNewPassword(const QString& text)
{
    m_newPassword = text;
    emit changed();
}

QString SecurityPanel::filter(const QString& text)
{
    return filterSecurityCode(text);
}

// There is a single slot for the pending id and its function, so a second action is refused while
// one runs. Each path that ends an action must clear m_busy, or later actions would be refused.
bool SecurityPanel::begin()
{
    if (m_busy)
        return false;
    m_busy = true;
    emit changed();
    return true;
}

void SecurityPanel::abandon()
{
    m_busy = false;
    emit changed();
}

void SecurityPanel::applyUnlock(const QVariant& masterPassword)
{
    m_busy = false;
    // A null or empty result both count as a wrong code, so an empty password is never displayed
    // as a success.
    const QString password = masterPassword.isNull() ? QString() : masterPassword.toString();
    if (password.isEmpty()) {
        // A password already on display stays.
        m_message = QStringLiteral("Code à 4 chiffres incorrect.");
    } else {
        m_shownMasterPassword = password;
        m_message = QStringLiteral("Accès autorisé.");
    }
    emit changed();
}

// The vault's message is shown whether the change succeeded or not. After a refusal the typed
// passwords and answers stay, so they can be corrected and sent again.
void SecurityPanel::applyMasterPasswordChange(const QVariantMap& result)
{
    m_busy = false;
    m_message = result.value(QStringLiteral("message")).toString();
    // A result without an "ok" member reads as false and is treated as a refusal.
    if (result.value(QStringLiteral("ok")).toBool()) {
        // The code stays typed for the next action.
        for (QString* secret :
             {&m_oldPassword, &m_newPassword, &m_answer1, &m_answer2, &m_shownMasterPassword})
            engine::wipeShared(*secret);
        // The record may have been dropped.
        readRecoveryQuestions();
        emit changed();
        emit masterPasswordReplaced();
        return;
    }
    emit changed();
}

void SecurityPanel::applyCodeChange(const QVariantMap& result)
{
    m_busy = false;
    m_message = result.value(QStringLiteral("message")).toString();
    // Once the code has changed, both code fields are emptied and a displayed master password is
    // taken off, so viewing it again needs the new code.
    if (result.value(QStringLiteral("ok")).toBool()) {
        m_code.clear();
        m_newCode.clear();
        engine::wipeShared(m_shownMasterPassword);
    }
    emit changed();
}

// Clears the typed texts, the displayed password and the message; the vault and its recovery
// questions stay, so the panel can be used again without another setVault().
void SecurityPanel::reset()
{
    wipeSecrets();
    m_message.clear();
    emit changed();
}

} // namespace clavora::ui

#include "moc_SecurityPanel.cpp"
