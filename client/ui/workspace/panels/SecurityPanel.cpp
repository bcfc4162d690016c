#include "SecurityPanel.h"

namespace clavora::ui {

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

void SecurityPanel::setCode(const QString& text)
{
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

void SecurityPanel::applyMasterPasswordChange(const QVariantMap& result)
{
    m_busy = false;
    m_message = result.value(QStringLiteral("message")).toString();
    if (result.value(QStringLiteral("ok")).toBool()) {
        // The code stays typed for the next action.
        m_oldPassword.clear();
        m_newPassword.clear();
        m_shownMasterPassword.clear();
    }
    emit changed();
}

void SecurityPanel::applyCodeChange(const QVariantMap& result)
{
    m_busy = false;
    m_message = result.value(QStringLiteral("message")).toString();
    if (result.value(QStringLiteral("ok")).toBool()) {
        m_code.clear();
        m_newCode.clear();
        m_shownMasterPassword.clear();
    }
    emit changed();
}

void SecurityPanel::reset()
{
    m_code.clear();
    m_newCode.clear();
    m_oldPassword.clear();
    m_newPassword.clear();
    m_shownMasterPassword.clear();
    m_message.clear();
    emit changed();
}

} // namespace clavora::ui
