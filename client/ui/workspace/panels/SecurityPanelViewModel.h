#pragma once

#include "vault/VaultController.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace clavora::ui {

// What a code field keeps of any new text, typed or pasted: the ASCII digits in their order, at
// most the first four.
QString filterSecurityCode(QStringView text);

// The security panel's values and the rules it applies to the engine's answers. Its three
// actions call the engine and await their own answer; begin() refuses a second action while one
// runs, so a second press starts nothing. The panel view makes one instance each time the tab is
// shown, so every value starts empty then and is dropped when the tab is left.
class SecurityPanelViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        clavora::engine::VaultController* vault READ vault WRITE setVault NOTIFY vaultChanged)
    // The stored recovery questions when the vault has a recovery record with at least two,
    // read from the stores when the panel is shown and after a change: a change of the master
    // password seals the record again with their answers (left empty, the record is dropped).
    Q_PROPERTY(QStringList recoveryQuestions READ recoveryQuestions NOTIFY vaultChanged)
    Q_PROPERTY(QString answer1 READ answer1 WRITE setAnswer1 NOTIFY changed)
    Q_PROPERTY(QString answer2 READ answer2 WRITE setAnswer2 NOTIFY changed)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(QString newCode READ newCode WRITE setNewCode NOTIFY changed)
    Q_PROPERTY(QString oldPassword READ oldPassword WRITE setOldPassword NOTIFY changed)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY changed)
    Q_PROPERTY(QString shownMasterPassword READ shownMasterPassword NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit SecurityPanelViewModel(QObject* parent = nullptr);
    ~SecurityPanelViewModel() override;

    engine::VaultController* vault() const { return m_vault; }
    void setVault(engine::VaultController* vault);
    QStringList recoveryQuestions() const { return m_recoveryQuestions; }
    QString answer1() const { return m_answer1; }
    void setAnswer1(const QString& text);
    QString answer2() const { return m_answer2; }
    void setAnswer2(const QString& text);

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

    // "Consulter le mot de passe maître", "Enregistrer" and "Modifier le code": each passes the
    // values as typed to the engine, with no check of its own, and applies the answer.
    Q_INVOKABLE void viewMasterPassword();
    Q_INVOKABLE void changeMasterPassword();
    Q_INVOKABLE void changeCode();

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
    void vaultChanged();
    void changed();
    // A change of the master password succeeded (after changed()).
    void masterPasswordReplaced();

private:
    void wipeSecrets();
    // What runs with an action's answer: `apply`, or abandon() when there is no answer.
    engine::VaultController::Then<QVariant> applying(std::function<void(const QVariant&)> apply);
    void readRecoveryQuestions();
    void setRecoveryQuestions(const QStringList& questions);

    QPointer<engine::VaultController> m_vault;
    quint64 m_questionsRead = 0;
    QStringList m_recoveryQuestions;
    QString m_answer1;
    QString m_answer2;
    QString m_code;
    QString m_newCode;
    QString m_oldPassword;
    QString m_newPassword;
    QString m_shownMasterPassword;
    QString m_message;
    bool m_busy = false;
};

} // namespace clavora::ui
