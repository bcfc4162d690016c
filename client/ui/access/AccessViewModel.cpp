/*
 * Drives the access screen: creating a vault, unlocking it, recovering its password and restoring
 * a backup. Setters store what is typed, the submit methods check it and start an operation on the
 * engine, and the outcome comes back through inputsChanged. That signal, like a change of message,
 * creation step or recovery mode, leads to refresh(), which works out the message and the view to
 * show. Typed secrets stay in the object until they are replaced or its destructor wipes them.
 */
#include "AccessViewModel.h"

#include "AccessEngine.h"
#include "BackupTransfer.h"
#include "ExternalLinks.h"
#include "FileDialogs.h"
#include "text/TextServices.h"
#include "vault/Recovery.h"
#include "vault/SecretText.h"
#include "vault/VaultController.h"

namespace clavora::ui {

namespace {
// The 6 is plain text here: change it together with kMinimumPasswordLength.
const QString kPasswordTooShort =
    QStringLiteral("Le mot de passe doit faire au moins 6 caractères.");
const QString kPasswordsDiffer = QStringLiteral("Les mots de passe ne correspondent pas.");
const QString kSecurityAnswersMissing =
    QStringLiteral("Veuillez répondre aux deux questions de sécurité.");
const QString kSameQuestionTwice =
    QStringLiteral("Veuillez sélectionner deux questions différentes.");
const QString kRecoveryAnswersMissing = QStringLiteral("Veuillez répondre aux deux questions.");
const QString kBackupRefused = QStringLiteral("Fichier de sauvegarde invalide ou corrompu.");

// Counted in UTF-16 code units, nothing trimmed.
constexpr qsizetype kMinimumPasswordLength = 6;

bool isBlank(const QString& answer)
{
    return engine::trimmedView(answer).isEmpty();
}
} // namespace

AccessViewModel::AccessViewModel(QObject* parent)
    : QObject(parent), m_backup(new BackupTransfer(this)),
      m_question1(engine::recoveryQuestionList().value(0)),
      m_question2(engine::recoveryQuestionList().value(1))
{
    // m_engine is looked up when an import runs, so this callback stays right after setEngine()
    // swaps the engine.
    m_backup->setImport([this](const QString& text, std::function<void(bool)> done) {
        if (m_engine)
            m_engine->importBackup(text, std::move(done));
    });
}

AccessViewModel::~AccessViewModel()
{
    // Nothing typed here outlives the screen.
    for (QString* secret : {&m_password, &m_confirmation, &m_answer1, &m_answer2,
                            &m_recoveryAnswer1, &m_recoveryAnswer2})
        engine::wipeShared(*secret);
}

void AccessViewModel::setVault(engine::VaultController* vault)
{
    if (m_vault == vault)
        return;
    m_vault = vault;
    AccessEngine* previous = m_ownedEngine;
    m_ownedEngine = vault ? new VaultAccessEngine(vault, this) : nullptr;
    // The new engine takes over first: setEngine() still disconnects from the previous one, which
    // is therefore deleted only afterwards.
    setEngine(m_ownedEngine);
    delete previous;
    emit vaultChanged();
}

void AccessViewModel::setServices(AppServices* services)
{
    if (m_services == services)
        return;
    m_services = services;
    m_backup->setDialogs(services ? services->fileDialogs() : nullptr);
    emit servicesChanged();
}

void AccessViewModel::setEngine(AccessEngine* engine)
{
    if (m_engine == engine)
        return;
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    m_engine = engine;
    if (engine)
        connect(engine, &AccessEngine::inputsChanged, this, &AccessViewModel::refresh);
    refresh();
}

QString AccessViewModel::message() const
{
    return m_shownMessage;
}

bool AccessViewModel::recoveryAvailable() const
{
    return m_shownQuestions.size() >= 2;
}

QStringList AccessViewModel::recoveryQuestions() const
{
    return m_shownQuestions;
}

QString AccessViewModel::recoveredPassword() const
{
    return m_shownRecovered;
}

// Recomputes what is derived from the screen's values and the engine's inputs, and announces
// only what changed, so that the view is chosen afresh after every change of either.
void AccessViewModel::refresh()
{
    // Without an engine the screen behaves as for a vault yet to be created, with no error,
    // questions or recovered password.
    const bool isSetup = m_engine ? m_engine->isSetup() : true;
    const QString error = m_engine ? m_engine->error() : QString();
    const QStringList questions = m_engine ? m_engine->recoveryQuestions() : QStringList();
    const QString recovered = m_engine ? m_engine->recoveredPassword() : QString();

    // Each value is stored before its signal goes out, so a handler that reads the getter finds
    // the new one.
    if (questions != m_shownQuestions) {
        m_shownQuestions = questions;
        emit recoveryQuestionsChanged();
    }
    if (recovered != m_shownRecovered) {
        m_shownRecovered = recovered;
        emit recoveredPasswordChanged();
    }
    // An engine error hides the screen's own message, which shows again once the error is empty.
    const QString message = error.isEmpty() ? m_screenMessage : error;
    if (message != m_shownMessage) {
        m_shownMessage = message;
        emit messageChanged();
    }

    // The order sets the priority: a recovered password shows even in recovery mode, and recovery
    // mode counts only while two questions exist. A false isSetup means a vault to unlock; with
    // true, m_creationStep 2 gives CreationStep2.
    View view;
    if (!recovered.isEmpty())
        view = View::RecoveredPassword;
    else if (m_recoveryMode && questions.size() >= 2)
        view = View::Recovery;
    else if (!isSetup)
        view = View::Unlock;
    else
        view = m_creationStep == 1 ? View::CreationStep1 : View::CreationStep2;
    if (view != m_view) {
        m_view = view;
        // A prompt belongs to the form that raised it.
        setMissingField(Field::None);
        emit viewChanged();
    }
}

void AccessViewModel::setScreenMessage(const QString& message)
{
    if (m_screenMessage == message)
        return;
    m_screenMessage = message;
    emit screenMessageChanged();
    refresh();
}

void AccessViewModel::setMissingField(Field field)
{
    if (m_missingField == field)
        return;
    m_missingField = field;
    emit missingFieldChanged();
}

void AccessViewModel::setCreationStep(int step)
{
    if (m_creationStep == step)
        return;
    m_creationStep = step;
    emit creationStepChanged();
    refresh();
}

void AccessViewModel::setRecoveryMode(bool on)
{
    if (m_recoveryMode == on)
        return;
    m_recoveryMode = on;
    emit recoveryModeChanged();
    refresh();
}

// Shared by the password and answer setters. Typing clears the missing-field prompt, whichever
// field it was for; setting an equal value does nothing, prompt included.
void AccessViewModel::setTyped(QString& value, const QString& typed,
                               void (AccessViewModel::*changed)())
{
    if (value == typed)
        return;
    value = typed;
    setMissingField(Field::None);
    emit(this->*changed)();
}

void AccessViewModel::setPassword(const QString& password)
{
    setTyped(m_password, password, &AccessViewModel::passwordChanged);
}

void AccessViewModel::setConfirmation(const QString& confirmation)
{
    setTyped(m_confirmation, confirmation, &AccessViewModel::confirmationChanged);
}

void AccessViewModel::setPasswordShown(bool shown)
{
    if (m_passwordShown == shown)
        return;
    m_passwordShown = shown;
    emit passwordShownChanged();
}

void AccessViewModel::setQuestion1(const QString& question)
{
    if (m_question1 == question)
        return;
    m_question1 = question;
    emit question1Changed();
}

void AccessViewModel::setAnswer1(const QString& answer)
{
    setTyped(m_answer1, answer, &AccessViewModel::answer1Changed);
}

void AccessViewModel::setQuestion2(const QString& question)
{
    if (m_question2 == question)
        return;
    m_question2 = question;
    emit question2Changed();
}

void AccessViewModel::setAnswer2(const QString& answer)
{
    setTyped(m_answer2, answer, &AccessViewModel::answer2Changed);
}

void AccessViewModel::setRecoveryAnswer1(const QString& answer)
{
    setTyped(m_recoveryAnswer1, answer, &AccessViewModel::recoveryAnswer1Changed);
}

void AccessViewModel::setRecoveryAnswer2(const QString& answer)
{
    setTyped(m_recoveryAnswer2, answer, &AccessViewModel::recoveryAnswer2Changed);
}

QStringList AccessViewModel::questionChoices() const
{
    return engine::recoveryQuestionList();
}

QString AccessViewModel::googleManagerUrl()
{
    return links::googlePasswordManager();
}

bool AccessViewModel::openGoogleManager() const
{
    return m_services && m_services->openExternalLink(googleManagerUrl());
}

void AccessViewModel::submitCreationStep1()
{
    // Cleared first, so that failing the same check twice still announces the message again:
    // setScreenMessage() ignores an equal text.
    setScreenMessage(QString());
    // size() counts UTF-16 units: "abcde" has 5 and is refused, while three emoji outside the BMP
    // take 2 each and pass with 6.
    if (m_password.size() < kMinimumPasswordLength) {
        setScreenMessage(kPasswordTooShort);
        return;
    }
    if (m_confirmation != m_password) {
        setScreenMessage(kPasswordsDiffer);
        return;
    }
    setCreationStep(2);
}

void AccessViewModel::submitCreationStep2()
{
    // Empty required fields stop the submit before anything else, as a form's own check does.
    if (m_answer1.isEmpty()) {
        setMissingField(Field::Answer1);
        return;
    }
    if (m_answer2.isEmpty()) {
        setMissingField(Field::Answer2);
        return;
    }
    setScreenMessage(QString());
    // Both answers are non-empty here; one made of two spaces got past the prompts above and gets
    // a message instead.
    if (isBlank(m_answer1) || isBlank(m_answer2)) {
        setScreenMessage(kSecurityAnswersMissing);
        return;
    }
    if (m_question1 == m_question2) {
        setScreenMessage(kSameQuestionTwice);
        return;
    }
    // Both lists run in the same order, each answer at the place of its question. The result shows
    // up later through refresh(), not here.
    if (m_engine)
        m_engine->setup(m_password, {m_question1, m_question2}, {m_answer1, m_answer2});
}

void AccessViewModel::backToCreationStep1()
{
    setCreationStep(1);
}

// An empty password ends quietly: an earlier screen message is cleared, but no prompt or new
// message appears.
void AccessViewModel::submitUnlock()
{
    setScreenMessage(QString());
    if (m_password.isEmpty())
        return;
    if (m_engine)
        m_engine->login(m_password);
}

void AccessViewModel::startRecovery()
{
    // The button is offered only then; without two questions there is nothing to answer.
    if (!recoveryAvailable())
        return;
    setRecoveryMode(true);
}

// Same two-stage check as submitCreationStep2(): empty answers raise a field prompt, blank ones a
// message. Recovery mode stays on afterwards; the view moves to RecoveredPassword when the engine
// reports a non-empty recovered password.
void AccessViewModel::submitRecovery()
{
    if (m_recoveryAnswer1.isEmpty()) {
        setMissingField(Field::RecoveryAnswer1);
        return;
    }
    if (m_recoveryAnswer2.isEmpty()) {
        setMissingField(Field::RecoveryAnswer2);
        return;
    }
    setScreenMessage(QString());
    if (isBlank(m_recoveryAnswer1) || isBlank(m_recoveryAnswer2)) {
        setScreenMessage(kRecoveryAnswersMissing);
        return;
    }
    if (m_engine)
        m_engine->recover({m_recoveryAnswer1, m_recoveryAnswer2});
}

// Typed recovery answers stay; the view falls back to what refresh() finds without recovery mode,
// such as Unlock.
void AccessViewModel::cancelRecovery()
{
    setScreenMessage(QString());
    setRecoveryMode(false);
}

// The view is not switched here: it changes once the engine reports an empty recovered password.
// Recovery mode is left as it is, so if it is on and two questions remain, refresh() lands on the
// Recovery view.
void AccessViewModel::leaveRecoveredPassword()
{
    if (m_engine)
        m_engine->clearRecovered();
}

void AccessViewModel::togglePasswordShown()
{
    setPasswordShown(!m_passwordShown);
}

void AccessViewModel::openGuide()
{
    if (m_guideOpen)
        return;
    m_guideOpen = true;
    emit guideOpenChanged();
}

// Has its own flag but shares guideOpenChanged with openGuide(), so handlers of that signal must
// look at both.
void AccessViewModel::openUnlockGuide()
{
    if (m_unlockGuideOpen)
        return;
    m_unlockGuideOpen = true;
    emit guideOpenChanged();
}

// The three ways in, by dialog, by text and by file address, end in the same restored() handler.
void AccessViewModel::chooseBackupFile()
{
    m_backup->chooseFile(QStringLiteral("Restaurer depuis une sauvegarde"),
                         QStringLiteral("Sauvegarde CLAVORA (*.json)"), restored());
}

void AccessViewModel::restoreFromBackup(const QString& text)
{
    m_backup->importText(text, restored());
}

void AccessViewModel::restoreFromFile(const QUrl& file)
{
    m_backup->importFile(file, restored());
}

std::function<void(bool)> AccessViewModel::restored()
{
    return [this](bool accepted) {
        if (!accepted)
            setScreenMessage(kBackupRefused);
        // Emitted for both outcomes, and after the message is set, so a handler already sees the
        // refusal. An accepted backup leaves the message as it was.
        emit restoreFinished(accepted);
    };
}

} // namespace clavora::ui

#include "moc_AccessViewModel.cpp"
