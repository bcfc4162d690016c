#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace clavora::ui {

// What a code field keeps of any new text, typed or pasted: the ASCII digits in their order, at
// most the first four.
QString filterSecurityCode(QStringView text);

// The security panel's values and the rules it applies to the engine's answers. The screen calls
// begin*() before starting an operation (false while another one runs, so a second press starts
// nothing) and hands the operation's answer to the matching apply*().
class SecurityPanel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(QString newCode READ newCode WRITE setNewCode NOTIFY changed)
    Q_PROPERTY(QString oldPassword READ oldPassword WRITE setOldPassword NOTIFY changed)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY changed)
    Q_PROPERTY(QString shownMasterPassword READ shownMasterPassword NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit SecurityPanel(QObject* parent = nullptr);

    QString code() const { return m_code; }
    void setCode(const QString& text);
    QString newCode() const { return m_newCode; }
    void setNewCode(const QString& text);
    QString oldPassword() const { return m_oldPassword; }
    void setOldPassword(const QString& text);
    QString newPassword() const { return m_newPassword; }
    void setNewPassword(const QString& text);
    QString shownMasterPassword() const { return m_shownMasterPassword; }
    QString message() const { return m_message; }
    bool busy() const { return m_busy; }

    Q_INVOKABLE static QString filter(const QString& text);

    // Marks an operation as running; false when one already is.
    Q_INVOKABLE bool begin();
    // An operation that ended without an answer: nothing changes but the busy mark.
    Q_INVOKABLE void abandon();
    // The master password from onUnlockMasterPassword, or null/empty when the code was refused.
    Q_INVOKABLE void applyUnlock(const QVariant& masterPassword);
    // The {ok, message} answers of onChangeMasterPassword and onChangePin.
    Q_INVOKABLE void applyMasterPasswordChange(const QVariantMap& result);
    Q_INVOKABLE void applyCodeChange(const QVariantMap& result);
    // Empties every value, the shown master password included (tab left, vault locked).
    Q_INVOKABLE void reset();

signals:
    void changed();

private:
    QString m_code;
    QString m_newCode;
    QString m_oldPassword;
    QString m_newPassword;
    QString m_shownMasterPassword;
    QString m_message;
    bool m_busy = false;
};

} // namespace clavora::ui
