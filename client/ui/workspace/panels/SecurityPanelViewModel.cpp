/*
 * Holds what the user types in the security panel and turns three actions into calls on the vault
 * controller. Each action takes the busy mark through begin(), passes the typed values on and
 * hands over a callback built by applying(). That callback ends in the matching apply function, or
 * in abandon() when there is no answer, and either one frees the mark for the next action. The
 * recovery questions follow a separate path: they are read again when the vault is set, when it
 * reports a change and after a successful password change.
 */
#include "SecurityPanelViewModel.h"

#include "vault/SecretText.h"
#include "vault/VaultController.h"

namespace clavora::ui {

// The range test, unlike QChar::isDigit(), lets no digits of other scripts through. "1a2-345"
// gives "1234": the letter and the dash are skipped, and the loop stops before the 5.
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

SecurityPanelViewModel::SecurityPanelViewModel(QObject* parent) : QObject(parent) {}

SecurityPanelViewModel::~SecurityPanelViewModel()
{
    // Covers a panel that is destroyed without reset() having been called.
    wipeSecrets();
}

// Emits nothing, since the destructor uses it too; reset() sends changed() itself.
void SecurityPanelViewModel::wipeSecrets()
{
    // The panel and its fields drop these texts together: wiped where they share them.
    for (QString* secret : {&m_code, &m_newCode, &m_oldPassword, &m_newPassword, &m_answer1,
                            &m_answer2, &m_shownMasterPassword})
        engine::wipeShared(*secret);
}

void SecurityPanelViewModel::setVault(engine::VaultController* vault)
{
    if (m_vault == vault)
        return;
    if (m_vault)
        disconnect(m_vault, nullptr, this, nullptr);
    // The old questions go before vaultChanged() is emitted, so no view sees the new vault paired
    // with the questions of the previous one.
    m_vault = vault;
    m_recoveryQuestions.clear();
    if (vault) {
        connect(vault, &engine::VaultController::recoveryQuestionsChanged, this,
                &SecurityPanelViewModel::readRecoveryQuestions);
    }
    emit vaultChanged();
    // Called for a null vault as well: it still raises the read number, which makes an answer
    // pending from the old vault stale.
    readRecoveryQuestions();
}

void SecurityPanelViewModel::readRecoveryQuestions()
{
    // Asked of the stores each time rather than taken from start-up, whose read may have
    // failed: the answer fields show exactly when the engine would use them. Only the latest
    // read counts.
    const quint64 read = ++m_questionsRead;
    if (!m_vault)
        return;
    m_vault->recoveryQuestionsToAnswer(this, [this, read](const QVariant& questions) {
        // Unreadable: the fields stay as they were; a change then judges with its own read.
        if (read == m_questionsRead && questions.isValid())
            setRecoveryQuestions(questions.toStringList());
    });
}

void SecurityPanelViewModel::setRecoveryQuestions(const QStringList& questions)
{
    // An unchanged list sends no signal, so a repeated read does not disturb the answer fields.
    if (m_recoveryQuestions == questions)
        return;
    m_recoveryQuestions = questions;
    emit vaultChanged();
}

void SecurityPanelViewModel::setAnswer1(const QString& text)
{
    m_answer1 = text;
    emit changed();
}

void SecurityPanelViewModel::setAnswer2(const QString& text)
{
    m_answer2 = text;
    emit changed();
}

engine::VaultController::Then<QVariant>
SecurityPanelViewModel::applying(std::function<void(const QVariant&)> apply)
{
    // An invalid variant means no answer, while a valid one holding an empty string is an answer
    // and reaches applyUnlock() as a refused code.
    return [this, vault = m_vault.data(), apply = std::move(apply)](const QVariant& result) {
        // The answer of a controller this panel has since left is dropped.
        if (vault != m_vault)
            return;
        // No answer at all (a store that failed): nothing changes but the running mark.
        if (!result.isValid())
            abandon();
        else
            apply(result);
    };
}

void SecurityPanelViewModel::viewMasterPassword()
{
    // The vault is tested first: if begin() ran without one, the busy mark would be set with no
    // answer to clear it. The other two actions keep the same order.
    if (!m_vault || !begin())
        return;
    m_vault->onUnlockMasterPassword(
        m_code, this, applying([this](const QVariant& password) { applyUnlock(password); }));
}

void SecurityPanelViewModel::changeMasterPassword()
{
    if (!m_vault || !begin())
        return;
    // With questions stored, the list has two entries even if both fields are empty; without any,
    // it is empty. The controller can thus tell blank answers from none being asked.
    const QStringList answers =
        recoveryQuestions().isEmpty() ? QStringList() : QStringList{m_answer1, m_answer2};
    m_vault->onChangeMasterPassword(
        m_code, m_oldPassword, m_newPassword, answers, this,
        applying([this](const QVariant& result) { applyMasterPasswordChange(result.toMap()); }));
}

void SecurityPanelViewModel::changeCode()
{
    if (!m_vault || !begin())
        return;
    m_vault->onChangePin(m_code, m_newCode, this, applying([this](const QVariant& result) {
                             applyCodeChange(result.toMap());
                         }));
}

void SecurityPanelViewModel::setCode(const QString& text)
{
    // changed() goes out even when the filter leaves the value as it was, as with "12345" entered
    // over "1234", so the view can read the kept text again.
    m_code = filterSecurityCode(text);
    emit changed();
}

void SecurityPanelViewModel::setNewCode(const QString& text)
{
    m_newCode = filterSecurityCode(text);
    emit changed();
}

void SecurityPanelViewModel::setOldPassword(const QString& text)
{
    m_oldPassword = text;
    emit changed();
}

void SecurityPanelViewModel::setNewPassword(const QString& text)
{
    m_newPassword = text;
    emit changed();
}

QString SecurityPanelViewModel::filter(const QString& text)
{
    return filterSecurityCode(text);
}

// Each true result must be followed by abandon() or one of the apply functions, otherwise later
// actions are refused.
bool SecurityPanelViewModel::begin()
{
    if (m_busy)
        return false;
    m_busy = true;
    emit changed();
    return true;
}

void SecurityPanelViewModel::abandon()
{
    m_busy = false;
    emit changed();
}

void SecurityPanelViewModel::applyUnlock(const QVariant& masterPassword)
{
    m_busy = false;
    // Null and empty are treated alike from here on, both as a refusal.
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

// A missing "ok" reads as false and a missing "message" as empty text. After a refusal the typed
// passwords and answers stay, so the user can correct them.
void SecurityPanelViewModel::applyMasterPasswordChange(const QVariantMap& result)
{
    m_busy = false;
    m_message = result.value(QStringLiteral("message")).toString();
    if (result.value(QStringLiteral("ok")).toBool()) {
        // The code stays typed for the next action.
        for (QString* secret :
             {&m_oldPassword, &m_newPassword, &m_answer1, &m_answer2, &m_shownMasterPassword})
            engine::wipeShared(*secret);
        // The record may have been dropped.
        readRecoveryQuestions();
        // The fields are already empty when either signal goes out, and the return keeps changed()
        // from being sent twice.
        emit changed();
        emit masterPasswordReplaced();
        return;
    }
    emit changed();
}

void SecurityPanelViewModel::applyCodeChange(const QVariantMap& result)
{
    m_busy = false;
    m_message = result.value(QStringLiteral("message")).toString();
    // Both code fields are emptied because the typed code has just been replaced; the password
    // fields and answers are left alone.
    if (result.value(QStringLiteral("ok")).toBool()) {
        m_code.clear();
        m_newCode.clear();
        engine::wipeShared(m_shownMasterPassword);
    }
    emit changed();
}

void SecurityPanelViewModel::reset()
{
    // The busy mark is not touched: begin() goes on refusing until the running action has ended.
    wipeSecrets();
    m_message.clear();
    emit changed();
}

} // namespace clavora::ui

#include "moc_SecurityPanelViewModel.cpp"
