#pragma once

#include "AppServices.h"
#include "vault/VaultController.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace clavora::ui {

class AccessEngine;
class BackupTransfer;

// The access screen's values and rules: what the user has typed, the screen's own message,
// which view stands, and the checks of every submit. The QML draws it and forwards to it; the
// vault operations go to the engine. A fresh instance is made each time the screen is shown,
// so every value starts afresh.
class AccessViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // The program's controller; setting it connects the screen to it.
    Q_PROPERTY(
        clavora::engine::VaultController* vault READ vault WRITE setVault NOTIFY vaultChanged)
    // Where the guide's link is opened and the backup to restore chosen.
    Q_PROPERTY(
        clavora::ui::AppServices* services READ services WRITE setServices NOTIFY servicesChanged)

    // What stands on screen, derived from the values below and the engine's inputs.
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    // The message box's text: the engine's error, else the screen message; empty: no box.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(QString screenMessage READ screenMessage NOTIFY screenMessageChanged)
    // "Mot de passe oublié ?" is offered only when two recovery questions are known.
    Q_PROPERTY(bool recoveryAvailable READ recoveryAvailable NOTIFY recoveryQuestionsChanged)
    Q_PROPERTY(QStringList recoveryQuestions READ recoveryQuestions NOTIFY recoveryQuestionsChanged)
    Q_PROPERTY(QString recoveredPassword READ recoveredPassword NOTIFY recoveredPasswordChanged)
    // The empty required field that the last submit pointed at; None once the user types.
    Q_PROPERTY(Field missingField READ missingField NOTIFY missingFieldChanged)

    // The screen's own values.
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(
        QString confirmation READ confirmation WRITE setConfirmation NOTIFY confirmationChanged)
    Q_PROPERTY(
        bool passwordShown READ passwordShown WRITE setPasswordShown NOTIFY passwordShownChanged)
    Q_PROPERTY(bool guideOpen READ guideOpen NOTIFY guideOpenChanged)
    Q_PROPERTY(bool unlockGuideOpen READ unlockGuideOpen NOTIFY guideOpenChanged)
    Q_PROPERTY(int creationStep READ creationStep NOTIFY creationStepChanged)
    Q_PROPERTY(QString question1 READ question1 WRITE setQuestion1 NOTIFY question1Changed)
    Q_PROPERTY(QString answer1 READ answer1 WRITE setAnswer1 NOTIFY answer1Changed)
    Q_PROPERTY(QString question2 READ question2 WRITE setQuestion2 NOTIFY question2Changed)
    Q_PROPERTY(QString answer2 READ answer2 WRITE setAnswer2 NOTIFY answer2Changed)
    Q_PROPERTY(bool recoveryMode READ recoveryMode NOTIFY recoveryModeChanged)
    Q_PROPERTY(QString recoveryAnswer1 READ recoveryAnswer1 WRITE setRecoveryAnswer1 NOTIFY
                   recoveryAnswer1Changed)
    Q_PROPERTY(QString recoveryAnswer2 READ recoveryAnswer2 WRITE setRecoveryAnswer2 NOTIFY
                   recoveryAnswer2Changed)

    // The six questions offered at creation, in their order.
    Q_PROPERTY(QStringList questionChoices READ questionChoices CONSTANT)
    // Google's password manager, at its settings view.
    Q_PROPERTY(QString googleManagerUrl READ googleManagerUrl CONSTANT)

public:
    enum class View { CreationStep1, CreationStep2, Unlock, Recovery, RecoveredPassword };
    Q_ENUM(View)
    enum class Field { None, Answer1, Answer2, RecoveryAnswer1, RecoveryAnswer2 };
    Q_ENUM(Field)

    explicit AccessViewModel(QObject* parent = nullptr);
    ~AccessViewModel() override;

    engine::VaultController* vault() const { return m_vault; }
    void setVault(engine::VaultController* vault);
    AppServices* services() const { return m_services; }
    void setServices(AppServices* services);
    // Connects the screen to any engine (tests use a fake). Not owned.
    void setEngine(AccessEngine* engine);

    View view() const { return m_view; }
    QString message() const;
    QString screenMessage() const { return m_screenMessage; }
    bool recoveryAvailable() const;
    QStringList recoveryQuestions() const;
    QString recoveredPassword() const;
    Field missingField() const { return m_missingField; }

    QString password() const { return m_password; }
    void setPassword(const QString& password);
    QString confirmation() const { return m_confirmation; }
    void setConfirmation(const QString& confirmation);
    bool passwordShown() const { return m_passwordShown; }
    void setPasswordShown(bool shown);
    bool guideOpen() const { return m_guideOpen; }
    bool unlockGuideOpen() const { return m_unlockGuideOpen; }
    int creationStep() const { return m_creationStep; }
    QString question1() const { return m_question1; }
    void setQuestion1(const QString& question);
    QString answer1() const { return m_answer1; }
    void setAnswer1(const QString& answer);
    QString question2() const { return m_question2; }
    void setQuestion2(const QString& question);
    QString answer2() const { return m_answer2; }
    void setAnswer2(const QString& answer);
    bool recoveryMode() const { return m_recoveryMode; }
    QString recoveryAnswer1() const { return m_recoveryAnswer1; }
    void setRecoveryAnswer1(const QString& answer);
    QString recoveryAnswer2() const { return m_recoveryAnswer2; }
    void setRecoveryAnswer2(const QString& answer);

    QStringList questionChoices() const;
    static QString googleManagerUrl();
    // "Accéder à Google Manager": the manager's page, through the host's open-link command.
    Q_INVOKABLE bool openGoogleManager() const;

    // "Continuer" in creation step 1.
    Q_INVOKABLE void submitCreationStep1();
    // "Finaliser" in creation step 2.
    Q_INVOKABLE void submitCreationStep2();
    // "Retour" in creation step 2: back to step 1, everything else kept.
    Q_INVOKABLE void backToCreationStep1();
    // "Déverrouiller".
    Q_INVOKABLE void submitUnlock();
    // "Mot de passe oublié ?".
    Q_INVOKABLE void startRecovery();
    // "Récupérer".
    Q_INVOKABLE void submitRecovery();
    // "Annuler" in the recovery card: the answers stay for a later attempt.
    Q_INVOKABLE void cancelRecovery();
    // "Retour à la connexion": the recovery card follows, answers kept.
    Q_INVOKABLE void leaveRecoveredPassword();
    // The show/hide toggle of the master password field.
    Q_INVOKABLE void togglePasswordShown();
    // "Comment importer ?" and "Continuer avec Google".
    Q_INVOKABLE void openGuide();
    // "Continuer avec Google" in the unlock form: a guide of its own, so that one opened in
    // creation step 1 does not follow a restore into the unlock form.
    Q_INVOKABLE void openUnlockGuide();
    // "Restaurer depuis une sauvegarde": asks for a .json file through the file-open service
    // and restores from it; a cancelled dialog changes nothing.
    Q_INVOKABLE void chooseBackupFile();
    // Hands a backup text to the engine; a refusal sets the screen's failure message.
    Q_INVOKABLE void restoreFromBackup(const QString& text);
    // Reads a chosen backup file as text and restores from it. A file that cannot be read
    // changes nothing.
    Q_INVOKABLE void restoreFromFile(const QUrl& file);

signals:
    void vaultChanged();
    void servicesChanged();
    void viewChanged();
    void messageChanged();
    void screenMessageChanged();
    void recoveryQuestionsChanged();
    void recoveredPasswordChanged();
    void missingFieldChanged();
    void passwordChanged();
    void confirmationChanged();
    void passwordShownChanged();
    void guideOpenChanged();
    void creationStepChanged();
    void question1Changed();
    void answer1Changed();
    void question2Changed();
    void answer2Changed();
    void recoveryModeChanged();
    void recoveryAnswer1Changed();
    void recoveryAnswer2Changed();
    // A restore was handed to the engine and it answered.
    void restoreFinished(bool accepted);

private:
    // What runs with a restore's outcome: a refusal sets the screen's failure message.
    std::function<void(bool)> restored();
    void refresh();
    void setScreenMessage(const QString& message);
    void setMissingField(Field field);
    void setCreationStep(int step);
    void setRecoveryMode(bool on);
    // Every typed value goes through here: typing dismisses the required-field prompt.
    void setTyped(QString& value, const QString& typed, void (AccessViewModel::*changed)());

    QPointer<engine::VaultController> m_vault;
    QPointer<AppServices> m_services;
    BackupTransfer* m_backup;
    AccessEngine* m_ownedEngine = nullptr;
    QPointer<AccessEngine> m_engine;

    View m_view = View::CreationStep1;
    QString m_shownMessage;
    QStringList m_shownQuestions;
    QString m_shownRecovered;
    Field m_missingField = Field::None;

    QString m_password;
    QString m_confirmation;
    bool m_passwordShown = false;
    QString m_screenMessage;
    bool m_guideOpen = false;
    bool m_unlockGuideOpen = false;
    int m_creationStep = 1;
    QString m_question1;
    QString m_answer1;
    QString m_question2;
    QString m_answer2;
    bool m_recoveryMode = false;
    QString m_recoveryAnswer1;
    QString m_recoveryAnswer2;
};

} // namespace clavora::ui
