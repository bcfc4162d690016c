/*
 * Tests the access screen's view model: creation in two steps, unlocking, recovery by questions,
 * and restoring a backup. Each test drives the view model through its setters and submits, then
 * checks its view and messages and what reached FakeEngine. The fake only records requests; the
 * test plays the engine's part by calling the fake's setters, whose inputsChanged signal makes the
 * view model show the new state, or answerImport() for a restore. init() and cleanup() give every
 * test a fresh pair, while the services object is shared by all of them.
 */
#include "AccessEngine.h"
#include "AccessViewModel.h"
#include "AppServices.h"
#include "FileDialogs.h"
#include "TestMain.h"
#include "vault/Recovery.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

using clavora::ui::AccessEngine;
using clavora::ui::AccessViewModel;
using clavora::ui::FileDialogs;
using View = AccessViewModel::View;
using Field = AccessViewModel::Field;

// Named, not anonymous: the test class below (external linkage) holds a FakeEngine.
namespace access_test {

// The messages are compared as whole strings, so a change of wording in the view model must be
// made here too.
const QString kTooShort = QStringLiteral("Le mot de passe doit faire au moins 6 caractères.");
const QString kDiffer = QStringLiteral("Les mots de passe ne correspondent pas.");
const QString kAnswersMissing = QStringLiteral("Veuillez répondre aux deux questions de sécurité.");
const QString kSameQuestion = QStringLiteral("Veuillez sélectionner deux questions différentes.");
const QString kRecoveryMissing = QStringLiteral("Veuillez répondre aux deux questions.");
const QString kBackupRefused = QStringLiteral("Fichier de sauvegarde invalide ou corrompu.");
const QString kLoginFailed = QStringLiteral("Mot de passe incorrect ou coffre corrompu.");

QString question(int index)
{
    return clavora::engine::recoveryQuestionList().at(index);
}

// Records what the screen asks of the engine; the test plays the engine's answers.
class FakeEngine : public AccessEngine {
public:
    // One request with its arguments in a flat list. For setup these are the password, the two
    // questions and then the two answers, five strings in that order.
    struct Call {
        QString operation;
        QStringList arguments;
    };

    bool isSetup() const override { return m_isSetup; }
    QString error() const override { return m_error; }
    QStringList recoveryQuestions() const override { return m_questions; }
    QString recoveredPassword() const override { return m_recovered; }

    // Only records the request and leaves the state alone, so a test can check what the screen
    // shows before the engine has answered.
    void setup(const QString& password, const QStringList& questions,
               const QStringList& answers) override
    {
        calls.append({QStringLiteral("setup"), QStringList{password} + questions + answers});
    }
    void login(const QString& password) override
    {
        calls.append({QStringLiteral("login"), {password}});
    }
    void recover(const QStringList& answers) override
    {
        calls.append({QStringLiteral("recover"), answers});
    }
    // Unlike the other requests this one also changes state: it empties the recovered password and
    // signals it, which lets the screen leave the recovered-password view at once.
    void clearRecovered() override
    {
        calls.append({QStringLiteral("clearRecovered"), {}});
        setRecovered(QString());
    }
    // Keeps the callback until the test calls answerImport(). A second import before that would
    // replace the first callback.
    void importBackup(const QString& text, std::function<void(bool)> done) override
    {
        calls.append({QStringLiteral("import"), {text}});
        pendingImport = std::move(done);
    }

    // The comma runs the assignment before the signal, so a listener that reads the getter during
    // the signal sees the new value. The other setters do the same.
    void setIsSetup(bool isSetup) { m_isSetup = isSetup, emit inputsChanged(); }
    void setError(const QString& error) { m_error = error, emit inputsChanged(); }
    void setQuestions(const QStringList& questions)
    {
        m_questions = questions, emit inputsChanged();
    }
    void setRecovered(const QString& password) { m_recovered = password, emit inputsChanged(); }
    // Empties pendingImport before calling the callback, so a test can check afterwards that
    // nothing is pending, and an import started from inside the callback would not be lost. An
    // import must be pending: calling an empty std::function throws.
    void answerImport(bool accepted) { std::exchange(pendingImport, {})(accepted); }

    QList<Call> calls;
    std::function<void(bool)> pendingImport;

private:
    // True leads to the creation form and false to the unlock form, so a fresh fake starts the
    // screen at creation.
    bool m_isSetup = true;
    QString m_error;
    QStringList m_questions;
    QString m_recovered;
};

} // namespace access_test

using namespace access_test;

class TestAccessViewModel : public QObject {
    Q_OBJECT

    FakeEngine* engine = nullptr;
    // Both are made anew in init() and deleted in cleanup().
    AccessViewModel* vm = nullptr;
    // The file dialogs the screen would get from the program; no vault, no host behind them.
    clavora::ui::AppServices services{nullptr, {}};

    // Goes through step 1 with a password long enough to pass and a matching confirmation. A
    // QCOMPARE that fails in here returns from this helper only; the calling test records the
    // failure but runs on.
    void reachCreationStep2(const QString& password = QStringLiteral("motdepasse"))
    {
        vm->setPassword(password);
        vm->setConfirmation(password);
        vm->submitCreationStep1();
        QCOMPARE(vm->view(), View::CreationStep2);
    }

    // Brings the screen to the unlock form. The default of two questions is what recovery needs; a
    // test that wants recovery refused passes fewer.
    void makeUnlockForm(const QStringList& questions = {question(0), question(1)})
    {
        engine->setQuestions(questions);
        engine->setIsSetup(false);
        QCOMPARE(vm->view(), View::Unlock);
    }

private slots:
    // Qt Test runs this before every test function, and again for each data row, so no typed value
    // or recorded call carries over.
    void init()
    {
        engine = new FakeEngine;
        vm = new AccessViewModel;
        vm->setServices(&services);
        vm->setEngine(engine);
    }

    // The view model goes first, while the engine it was given still exists.
    void cleanup()
    {
        delete vm;
        delete engine;
    }

    // The two questions start out different, so a user who leaves them alone is not stopped by the
    // same-question check.
    void startsAfresh()
    {
        QCOMPARE(vm->view(), View::CreationStep1);
        QCOMPARE(vm->password(), QString());
        QCOMPARE(vm->confirmation(), QString());
        QVERIFY(!vm->passwordShown());
        QCOMPARE(vm->message(), QString());
        QVERIFY(!vm->guideOpen());
        QCOMPARE(vm->creationStep(), 1);
        QCOMPARE(vm->question1(), question(0));
        QCOMPARE(vm->question2(), question(1));
        QCOMPARE(vm->questionChoices(), clavora::engine::recoveryQuestionList());
        QVERIFY(!vm->recoveryMode());
        QCOMPARE(vm->missingField(), Field::None);
    }

    // An empty message column means that the step is accepted. The length counts UTF-16 units,
    // blanks included, and is checked before the confirmation.
    void creationStep1_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");

        QTest::newRow("exactly six") << "abcdef"
                                     << "abcdef" << QString();
        // The two entries match, so only the length can be the reason for refusal.
        QTest::newRow("five, even confirmed") << "abcde"
                                              << "abcde" << kTooShort;
        QTest::newRow("six spaces pass") << "      "
                                         << "      " << QString();
        // Breaks both rules at once, too short and not matching, to fix which message wins.
        QTest::newRow("empty: length first") << ""
                                             << "something" << kTooShort;
        // Three astral characters are six UTF-16 code units.
        QTest::newRow("astral counts two") << "😀😀😀"
                                           << "😀😀😀" << QString();
        // Two units for each emoji and one for the letter make five, one short of the minimum.
        QTest::newRow("two astral and one: five units") << "😀😀a"
                                                        << "😀😀a" << kTooShort;
        QTest::newRow("confirmation differs") << "abcdefg"
                                              << "abcdefh" << kDiffer;
        // The comparison is exact: trimming either side would make this row and the next one pass.
        QTest::newRow("blank after confirmation kept") << "abcdef"
                                                       << "abcdef " << kDiffer;
        QTest::newRow("blank before password kept") << " abcdef"
                                                    << "abcdef" << kDiffer;
        // Both look the same on screen, but the first has 9 units and the second 11, since each
        // accent is a character of its own there. No Unicode normalisation is expected.
        QTest::newRow("composed vs decomposed") << "événement"
                                                << "e\u0301ve\u0301nement" << kDiffer;
    }

    void creationStep1()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);

        // A message from an earlier attempt goes at the next submit.
        vm->submitCreationStep1();
        QCOMPARE(vm->message(), kTooShort);

        vm->setPassword(password);
        vm->setConfirmation(confirmation);
        vm->submitCreationStep1();

        // Accepted or refused, the typed values stay as they were, and the engine hears nothing
        // until step 2 is submitted.
        QCOMPARE(vm->message(), message);
        QCOMPARE(vm->view(), message.isEmpty() ? View::CreationStep2 : View::CreationStep1);
        QCOMPARE(vm->password(), password);
        QCOMPARE(vm->confirmation(), confirmation);
        QVERIFY(engine->calls.isEmpty());
    }

    // Two kinds of refusal are told apart. An answer with no characters at all is reported through
    // missingField, without a new message; an answer made only of blanks passes that check and
    // gets a message instead.
    void creationStep2_data()
    {
        QTest::addColumn<QString>("answer1");
        QTest::addColumn<QString>("answer2");
        QTest::addColumn<int>("question1");
        QTest::addColumn<int>("question2");
        QTest::addColumn<Field>("missing");
        QTest::addColumn<QString>("message");

        QTest::newRow("filled") << "Rex"
                                << "Paris" << 0 << 1 << Field::None << QString();
        QTest::newRow("other questions") << "Renault 5"
                                         << "Napoléon" << 3 << 5 << Field::None << QString();
        // Blanks around an answer are not removed by the view model; the engine must receive them
        // as typed.
        QTest::newRow("answers passed untrimmed")
            << "  Rex "
            << "\tParis" << 0 << 1 << Field::None << QString();
        QTest::newRow("first empty") << ""
                                     << "Paris" << 0 << 1 << Field::Answer1 << QString();
        QTest::newRow("second empty") << "Rex"
                                      << "" << 0 << 1 << Field::Answer2 << QString();
        // With both answers empty, only the first is reported.
        QTest::newRow("both empty") << ""
                                    << "" << 0 << 1 << Field::Answer1 << QString();
        QTest::newRow("first only spaces") << "   "
                                           << "Paris" << 0 << 1 << Field::None << kAnswersMissing;
        // A no-break space, an ideographic space and a thin space: blanks outside ASCII count as
        // blanks too.
        QTest::newRow("second only wide blanks")
            << "Rex"
            << "\u00A0\u3000\u2009" << 0 << 1 << Field::None << kAnswersMissing;
        QTest::newRow("same question") << "Rex"
                                       << "Paris" << 2 << 2 << Field::None << kSameQuestion;
        // Breaks two rules, and the message about the answers comes before the one about the
        // questions.
        QTest::newRow("same question, blank answer: answers first")
            << "Rex"
            << "  " << 2 << 2 << Field::None << kAnswersMissing;
    }

    void creationStep2()
    {
        QFETCH(QString, answer1);
        QFETCH(QString, answer2);
        QFETCH(int, question1);
        QFETCH(int, question2);
        QFETCH(Field, missing);
        QFETCH(QString, message);

        // The blanks around the password let the check on the setup arguments show that it arrives
        // untrimmed.
        reachCreationStep2(QStringLiteral(" mot de passe "));
        // A message from an earlier attempt, to see whether the submit clears it.
        vm->setAnswer1(QStringLiteral(" "));
        vm->setAnswer2(QStringLiteral(" "));
        vm->submitCreationStep2();
        QCOMPARE(vm->message(), kAnswersMissing);

        // The local integers are indexes into the list of questions; question() turns them into
        // the texts that the view model works with.
        vm->setQuestion1(question(question1));
        vm->setQuestion2(question(question2));
        vm->setAnswer1(answer1);
        vm->setAnswer2(answer2);
        vm->submitCreationStep2();

        QCOMPARE(vm->missingField(), missing);
        if (missing != Field::None) {
            // The required-field check stops the submit before the message is touched.
            QCOMPARE(vm->message(), kAnswersMissing);
            QVERIFY(engine->calls.isEmpty());
            return;
        }
        // From here on both answers have characters, so the message left by the first submit must
        // have been replaced or cleared.
        QCOMPARE(vm->message(), message);
        if (!message.isEmpty()) {
            QVERIFY(engine->calls.isEmpty());
            return;
        }
        // Exactly one call, although the form was submitted twice: the blank attempt never reached
        // the engine.
        QCOMPARE(engine->calls.size(), 1);
        QCOMPARE(engine->calls[0].operation, QStringLiteral("setup"));
        QCOMPARE(engine->calls[0].arguments,
                 (QStringList{QStringLiteral(" mot de passe "), question(question1),
                              question(question2), answer1, answer2}));
        // The view stays until the engine answers.
        QCOMPARE(vm->view(), View::CreationStep2);
    }

    // The prompt for a missing answer goes as soon as that field is typed in, without another
    // submit, and also when its form is left.
    void requiredPromptGoesWhenTyping()
    {
        reachCreationStep2();
        vm->setAnswer1(QStringLiteral("Rex"));
        vm->submitCreationStep2();
        QCOMPARE(vm->missingField(), Field::Answer2);
        vm->setAnswer2(QStringLiteral("P"));
        QCOMPARE(vm->missingField(), Field::None);

        vm->setAnswer2(QString());
        vm->submitCreationStep2();
        QCOMPARE(vm->missingField(), Field::Answer2);
        vm->backToCreationStep1(); // a prompt belongs to its form
        QCOMPARE(vm->missingField(), Field::None);
    }

    // Going back loses nothing, not even the message; that goes only with the next accepted submit
    // of step 1. The two equal questions are kept as well, although they were refused.
    void backKeepsEverything()
    {
        reachCreationStep2(QStringLiteral("secret!"));
        vm->setQuestion1(question(4));
        vm->setQuestion2(question(4));
        vm->setAnswer1(QStringLiteral("École Jules Ferry"));
        vm->setAnswer2(QStringLiteral("Vercingétorix"));
        vm->submitCreationStep2();
        QCOMPARE(vm->message(), kSameQuestion);

        vm->backToCreationStep1();
        QCOMPARE(vm->view(), View::CreationStep1);
        QCOMPARE(vm->password(), QStringLiteral("secret!"));
        QCOMPARE(vm->confirmation(), QStringLiteral("secret!"));
        QCOMPARE(vm->message(), kSameQuestion);

        vm->submitCreationStep1();
        QCOMPARE(vm->view(), View::CreationStep2);
        QCOMPARE(vm->message(), QString());
        QCOMPARE(vm->question1(), question(4));
        QCOMPARE(vm->question2(), question(4));
        QCOMPARE(vm->answer1(), QStringLiteral("École Jules Ferry"));
        QCOMPARE(vm->answer2(), QStringLiteral("Vercingétorix"));
    }

    // The engine can switch the form while the user is typing. Only the view changes; the typed
    // values and the open guide stay.
    void engineChangesKeepTypedValues()
    {
        vm->setPassword(QStringLiteral("tapé avant"));
        vm->setConfirmation(QStringLiteral("tapé"));
        vm->openGuide();
        engine->setIsSetup(false);
        QCOMPARE(vm->view(), View::Unlock);
        QCOMPARE(vm->password(), QStringLiteral("tapé avant"));
        QCOMPARE(vm->confirmation(), QStringLiteral("tapé"));
        QVERIFY(vm->guideOpen());
        // The creation guide stays the creation's: the unlock form opens its own only when
        // "Continuer avec Google" is pressed there.
        QVERIFY(!vm->unlockGuideOpen());
        vm->openUnlockGuide();
        QVERIFY(vm->unlockGuideOpen());
    }

    // An empty password is not sent to the engine and gets no message of its own, but the submit
    // still clears the message that stood before.
    void unlock()
    {
        makeUnlockForm();
        // A screen message standing before (a refused restore) is cleared by any submit.
        vm->restoreFromBackup(QStringLiteral("{}"));
        engine->answerImport(false);
        QCOMPARE(vm->message(), kBackupRefused);
        // Drops the recorded import, so that the checks below see login requests only.
        engine->calls.clear();

        vm->submitUnlock();
        QCOMPARE(vm->message(), QString());
        QVERIFY(engine->calls.isEmpty());

        // The blanks around the password must reach the engine; a trimmed password would be a
        // different one.
        vm->setPassword(QStringLiteral(" x "));
        vm->submitUnlock();
        QCOMPARE(engine->calls.size(), 1);
        QCOMPARE(engine->calls[0].operation, QStringLiteral("login"));
        QCOMPARE(engine->calls[0].arguments, QStringList{QStringLiteral(" x ")});
        QCOMPARE(vm->view(), View::Unlock);
    }

    // The engine's error covers the screen's own message without erasing it: screenMessage() still
    // holds it, and it shows again once the error is gone.
    void messagePrecedence()
    {
        QSignalSpy changes(vm, &AccessViewModel::messageChanged);
        vm->submitCreationStep1();
        QCOMPARE(vm->message(), kTooShort);
        engine->setError(QStringLiteral("Erreur lors de l'initialisation."));
        QCOMPARE(vm->message(), QStringLiteral("Erreur lors de l'initialisation."));
        QCOMPARE(vm->screenMessage(), kTooShort);
        engine->setError(QString());
        QCOMPARE(vm->message(), kTooShort);
        vm->setPassword(QStringLiteral("abcdef"));
        vm->setConfirmation(QStringLiteral("abcdef"));
        vm->submitCreationStep1();
        QCOMPARE(vm->message(), QString());
        // One signal for each change of the shown text: too short, the engine's error, too short
        // again, and empty. Typing the password in between adds none.
        QCOMPARE(changes.size(), 4);
    }

    // The rows fix the order of precedence: a recovered password comes before everything, then
    // recovery, then unlock, and the creation step counts only while isSetup is true.
    void viewSelection_data()
    {
        QTest::addColumn<QString>("recovered");
        QTest::addColumn<bool>("recoveryMode");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("isSetup");
        QTest::addColumn<int>("step");
        QTest::addColumn<View>("view");

        QTest::newRow("recovered wins")
            << "pw" << true << 2 << false << 1 << View::RecoveredPassword;
        // The recovered password is shown even when the user did not come through the recovery
        // form.
        QTest::newRow("recovered, recovery off")
            << "pw" << false << 2 << false << 1 << View::RecoveredPassword;
        QTest::newRow("recovery") << "" << true << 2 << false << 1 << View::Recovery;
        QTest::newRow("recovery with three") << "" << true << 3 << false << 1 << View::Recovery;
        QTest::newRow("unlock") << "" << false << 2 << false << 1 << View::Unlock;
        // A creation left at step 2 must not show through once the engine has a vault to unlock.
        QTest::newRow("unlock whatever the step") << "" << false << 2 << false << 2 << View::Unlock;
        QTest::newRow("creation step 1") << "" << false << 0 << true << 1 << View::CreationStep1;
        QTest::newRow("creation step 2") << "" << false << 0 << true << 2 << View::CreationStep2;
    }

    void viewSelection()
    {
        QFETCH(QString, recovered);
        QFETCH(bool, recoveryMode);
        QFETCH(int, questions);
        QFETCH(bool, isSetup);
        QFETCH(int, step);
        QFETCH(View, view);

        // Step 2 can be reached only while the creation form is showing, so this comes before the
        // engine's state is changed.
        if (step == 2)
            reachCreationStep2();
        QStringList list = clavora::engine::recoveryQuestionList().mid(0, questions);
        engine->setQuestions(list);
        if (recoveryMode) {
            // Recovery starts from the unlock form and needs its questions, so both are in place
            // before startRecovery(). The row's own isSetup value is set after that.
            engine->setIsSetup(false);
            vm->startRecovery();
        }
        engine->setIsSetup(isSetup);
        engine->setRecovered(recovered);
        QCOMPARE(vm->view(), view);
    }

    // With a single question startRecovery() does nothing, and the attempt is not remembered: when
    // a second question arrives the view stays at unlock until recovery is asked for again.
    void recoveryNeedsTwoQuestions()
    {
        makeUnlockForm({question(0)});
        QVERIFY(!vm->recoveryAvailable());
        vm->startRecovery();
        QCOMPARE(vm->view(), View::Unlock);
        engine->setQuestions({question(0), question(1)});
        QVERIFY(vm->recoveryAvailable());
        QCOMPARE(vm->view(), View::Unlock);
        vm->startRecovery();
        QCOMPARE(vm->view(), View::Recovery);
    }

    // The same split as in creation step 2: an empty answer is reported as a missing field, a
    // blank one by a message.
    void recovery_data()
    {
        QTest::addColumn<QString>("answer1");
        QTest::addColumn<QString>("answer2");
        QTest::addColumn<Field>("missing");
        QTest::addColumn<QString>("message");

        // Blanks, capitals and accents are handed over untouched; the view model does not bring
        // answers to a common form.
        QTest::newRow("filled, passed as typed") << " Médor "
                                                 << "SAINT-ÉTIENNE" << Field::None << QString();
        QTest::newRow("first empty") << ""
                                     << "x" << Field::RecoveryAnswer1 << QString();
        QTest::newRow("second empty") << "x"
                                      << "" << Field::RecoveryAnswer2 << QString();
        QTest::newRow("blank") << "x"
                               << " \t" << Field::None << kRecoveryMissing;
    }

    void recovery()
    {
        QFETCH(QString, answer1);
        QFETCH(QString, answer2);
        QFETCH(Field, missing);
        QFETCH(QString, message);

        makeUnlockForm();
        vm->startRecovery();
        QCOMPARE(vm->view(), View::Recovery);
        // Blank answers leave a message standing, which shows below whether the second submit
        // touches it.
        vm->setRecoveryAnswer1(QStringLiteral(" "));
        vm->setRecoveryAnswer2(QStringLiteral(" "));
        vm->submitRecovery();
        QCOMPARE(vm->message(), kRecoveryMissing);

        vm->setRecoveryAnswer1(answer1);
        vm->setRecoveryAnswer2(answer2);
        vm->submitRecovery();
        QCOMPARE(vm->missingField(), missing);
        // A missing field stops the submit before the message is touched, so the one from the
        // first attempt is still there. Otherwise the row's own message is expected, empty for an
        // accepted submit.
        QCOMPARE(vm->message(), missing != Field::None ? kRecoveryMissing : message);
        if (missing != Field::None || !message.isEmpty()) {
            QVERIFY(engine->calls.isEmpty());
            return;
        }
        QCOMPARE(engine->calls.size(), 1);
        QCOMPARE(engine->calls[0].operation, QStringLiteral("recover"));
        QCOMPARE(engine->calls[0].arguments, (QStringList{answer1, answer2}));
    }

    // Cancelling clears the message but keeps both answers, blank ones included, for when the form
    // is opened again.
    void cancelClearsMessageAndKeepsAnswers()
    {
        makeUnlockForm();
        vm->startRecovery();
        vm->setRecoveryAnswer1(QStringLiteral("Rex"));
        vm->setRecoveryAnswer2(QStringLiteral("  "));
        vm->submitRecovery();
        QCOMPARE(vm->message(), kRecoveryMissing);

        vm->cancelRecovery();
        QCOMPARE(vm->view(), View::Unlock);
        QCOMPARE(vm->message(), QString());
        vm->startRecovery();
        QCOMPARE(vm->view(), View::Recovery);
        QCOMPARE(vm->recoveryAnswer1(), QStringLiteral("Rex"));
        QCOMPARE(vm->recoveryAnswer2(), QStringLiteral("  "));
    }

    // An error of the engine is not tied to a form. It stays through opening and cancelling
    // recovery, because only the engine can take it away.
    void engineErrorOutlivesTheCardChange()
    {
        makeUnlockForm();
        engine->setError(kLoginFailed);
        vm->startRecovery();
        QCOMPARE(vm->view(), View::Recovery);
        QCOMPARE(vm->message(), kLoginFailed);
        vm->cancelRecovery(); // clears the screen message only
        QCOMPARE(vm->message(), kLoginFailed);
    }

    // Recovery mode stays on while the recovered password is shown. Once that password is cleared,
    // the screen therefore falls back to the recovery form with its answers, and not to unlock.
    void backToLoginLeadsToTheRecoveryCard()
    {
        makeUnlockForm();
        vm->startRecovery();
        vm->setRecoveryAnswer1(QStringLiteral("Rex"));
        vm->setRecoveryAnswer2(QStringLiteral("Paris"));
        vm->submitRecovery();
        // Plays the engine's successful answer; the submit alone does not change the view.
        engine->setRecovered(QStringLiteral("le mot de passe"));
        QCOMPARE(vm->view(), View::RecoveredPassword);
        QCOMPARE(vm->recoveredPassword(), QStringLiteral("le mot de passe"));

        vm->leaveRecoveredPassword();
        QCOMPARE(engine->calls.last().operation, QStringLiteral("clearRecovered"));
        QCOMPARE(vm->view(), View::Recovery);
        QCOMPARE(vm->recoveryAnswer1(), QStringLiteral("Rex"));
        QCOMPARE(vm->recoveryAnswer2(), QStringLiteral("Paris"));
        vm->cancelRecovery();
        QCOMPARE(vm->view(), View::Unlock);
    }

    // The password toggle flips on each call, whereas openGuide() only opens: a second call must
    // not close the guide.
    void toggleAndGuide()
    {
        vm->togglePasswordShown();
        QVERIFY(vm->passwordShown());
        vm->togglePasswordShown();
        QVERIFY(!vm->passwordShown());
        vm->openGuide();
        vm->openGuide();
        QVERIFY(vm->guideOpen());
        QCOMPARE(vm->googleManagerUrl(),
                 QStringLiteral("https://passwords.google.com/?pli=1&folder=settings"));
    }

    // Follows a restore through refusal, refusal behind an engine error, and success. The password
    // typed before is kept throughout.
    void restoreOutcome()
    {
        vm->setPassword(QStringLiteral("tapé"));
        vm->restoreFromBackup(QStringLiteral("backup text"));
        QCOMPARE(engine->calls.last().arguments, QStringList{QStringLiteral("backup text")});
        QCOMPARE(vm->message(), QString()); // nothing until the engine answers
        engine->answerImport(false);
        QCOMPARE(vm->message(), kBackupRefused);

        // While the engine has a message, the refusal stays hidden behind it.
        engine->setError(kLoginFailed);
        vm->restoreFromBackup(QStringLiteral("again"));
        engine->answerImport(false);
        QCOMPARE(vm->message(), kLoginFailed);
        QCOMPARE(vm->screenMessage(), kBackupRefused);

        // Accepted: the engine clears its message and turns to unlock; the screen adds nothing.
        vm->restoreFromBackup(QStringLiteral("good"));
        // The order of a successful import: the engine's state changes first and the callback
        // comes last, so the view model is already on the unlock form when it is told.
        engine->setError(QString());
        engine->setIsSetup(false);
        engine->answerImport(true);
        QCOMPARE(vm->view(), View::Unlock);
        // The earlier refusal shows again now that the engine's error no longer covers it; an
        // accepted restore does not clear it.
        QCOMPARE(vm->message(), kBackupRefused);
        QCOMPARE(vm->password(), QStringLiteral("tapé"));
    }

    void restoreAnswerAfterTheScreenWent_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("refused") << false;
        QTest::newRow("accepted") << true;
    }

    // The engine answers a restore after the screen has gone (an unlock finished meanwhile).
    // The screen lives in a buffer that is scribbled over once it is destroyed, so that an
    // answer reaching it anyway crashes here instead of passing by luck.
    void restoreAnswerAfterTheScreenWent()
    {
        QFETCH(bool, accepted);
        // The storage belongs to the test, so the memory is still valid to overwrite after the
        // object's end, which it would not be after delete.
        alignas(AccessViewModel) std::byte storage[sizeof(AccessViewModel)];
        auto* gone = new (storage) AccessViewModel;
        gone->setEngine(engine);
        gone->restoreFromBackup(QStringLiteral("texte"));
        QCOMPARE(engine->calls.size(), 1);
        QCOMPARE(engine->calls[0].operation, QStringLiteral("import"));
        QVERIFY(engine->pendingImport);
        // An object built by placement new is ended by calling its destructor directly; the engine
        // still holds the callback it handed over.
        gone->~AccessViewModel();
        std::memset(storage, 0xA5, sizeof storage);

        // The callback must notice that its view model is gone and do nothing, whichever answer
        // comes.
        engine->answerImport(accepted);
        QVERIFY(!engine->pendingImport);
        // The screen in place now shows nothing of it.
        QCOMPARE(vm->screenMessage(), QString());
    }

    // Takes the path from the file dialog to the engine: a cancelled dialog, the same file chosen
    // twice, and a file that does not exist.
    void restoreFromChosenFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sauvegarde.json"));
        QFile file(path);
        // The length is given because the text contains zero bytes, at which a plain C string
        // would end. Two bytes of mark and five characters of two bytes each make 12.
        QVERIFY(file.open(QIODevice::WriteOnly));
        // UTF-16 LE with its byte-order mark, as some editors save.
        file.write(QByteArray("\xFF\xFE{\0\"\0\xE9\0\"\0}\0", 12));
        file.close();

        // One answer for each call of chooseBackupFile() below, taken from the front in this
        // order.
        QList<QUrl> answers{QUrl(), QUrl::fromLocalFile(path), QUrl::fromLocalFile(path),
                            QUrl::fromLocalFile(dir.filePath(QStringLiteral("absent.json")))};
        QStringList filtersSeen;
        // The chooser refers to local variables of this test while services outlives it, so it has
        // to be removed at the end.
        services.fileDialogs()->setChooser([&](const FileDialogs::Request& request) {
            filtersSeen = request.nameFilters;
            return answers.takeFirst();
        });

        vm->chooseBackupFile(); // cancelled: nothing
        // Lets waiting events run, so that an import started a little later would still be caught
        // by the next check.
        QTest::qWait(0);
        QVERIFY(engine->calls.isEmpty());
        QCOMPARE(filtersSeen.size(), 1);
        QVERIFY(filtersSeen[0].endsWith(QStringLiteral("(*.json)")));

        // The same file twice is two choices.
        for (int i = 0; i < 2; ++i) {
            vm->chooseBackupFile();
            QTRY_COMPARE(engine->calls.size(), i + 1);
            // The text arrives decoded and without its byte-order mark: the five characters of the
            // JSON text.
            QCOMPARE(engine->calls[i].arguments, QStringList{QStringLiteral("{\"é\"}")});
            engine->answerImport(false);
        }

        vm->chooseBackupFile(); // unreadable: nothing
        QTest::qWait(0);
        // Still the two imports from the loop; the absent file added none.
        QCOMPARE(engine->calls.size(), 2);
        // All four answers were used, so the dialog was asked once for each call, the cancelled
        // and the unreadable choice included.
        QVERIFY(answers.isEmpty());
        services.fileDialogs()->setChooser({});
    }
};

// The moc output is included after this because the Q_OBJECT class is defined in a source file and
// not in a header.
CLAVORA_TEST_MAIN(TestAccessViewModel)
#include "tst_AccessViewModel.moc"
