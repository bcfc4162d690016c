/*
 * Runs the vault's operations on a pool of one thread and brings their outcomes back to the
 * controller's own thread. A public call packs its inputs into a job, submit() queues it, and the
 * outcome returns as a queued event that updates the properties and calls the continuation. The
 * single thread lets jobs use the store and the session's document one at a time, in the order
 * asked, without locks. The screens read m_document, a separate copy that shares its lists. Saves
 * carry the key generation of their request, so that one overtaken by a replaced key is dropped.
 */
#include "VaultController.h"

#include "EngineLogging.h"
#include "storage/RedundantStore.h"
#include "text/SharedJson.h"
#include "vault/Backup.h"
#include "vault/VaultOperations.h"

#include <QSemaphore>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <type_traits>
#include <vector>

namespace clavora::engine {

namespace {
// The screens get one of these fixed texts, whatever the cause; the detailed error goes to the log
// only.
const QString kSetupFailed = QStringLiteral("Erreur lors de l'initialisation.");
const QString kLoginFailed = QStringLiteral("Mot de passe incorrect ou coffre corrompu.");
const QString kRecoveryFailed = QStringLiteral("Les réponses aux questions sont incorrectes.");

template <typename T> struct IsResult : std::false_type {};
template <typename T> struct IsResult<Result<T>> : std::true_type {};

// What an operation yields when its job threw: an error, or the empty outcome (false, null,
// nothing), which every operation already reads as a failure.
template <typename Outcome> Outcome failedOutcome()
{
    // Operations that return a Result have their error message logged by the caller, so they need
    // a real error here and not just an empty value.
    if constexpr (IsResult<Outcome>::value)
        return failure(QStringLiteral("Opération interrompue par une erreur interne"));
    else
        return Outcome{};
}

// What a job gets of the texts the screens typed: its own wiped copies, so that no job keeps the
// screens' texts alive or leaves an unwiped one behind.
using SecretList = std::vector<SecretText>;

// The shared pointer lets the job be copied without copying the secret again.
std::shared_ptr<const SecretText> secretCopy(const QString& text)
{
    return std::make_shared<const SecretText>(text);
}

std::shared_ptr<const SecretList> secretCopies(const QStringList& texts)
{
    auto copies = std::make_shared<SecretList>();
    copies->reserve(size_t(texts.size()));
    for (const QString& text : texts)
        copies->emplace_back(text);
    return copies;
}

// Runs the deriver, when there is one, over a list on the worker. A deriver that fails leaves
// the screens to derive the list themselves.
std::shared_ptr<const DerivedView> derive(const EntriesDeriver& deriver, const Json& entries)
{
    if (!deriver)
        return nullptr;
    // The exception stops here because the list itself is sound: letting it through would turn a
    // successful unlock or save into a failure.
    try {
        return deriver(entries);
    } catch (const std::exception& e) {
        qCWarning(lcVault) << "Préparation de la liste impossible:" << e.what();
        return nullptr;
    }
}

// Runs `use` with the texts in clear for the engine functions that take a list, and wipes them.
template <typename Use> auto withTexts(const SecretList& secrets, Use use)
{
    QStringList texts;
    for (const SecretText& secret : secrets)
        texts.append(secret.toString());
    // The result is complete before the clear texts are wiped, so `use` must not return a view
    // into them.
    auto result = use(std::as_const(texts));
    for (QString& text : texts)
        wipe(text);
    return result;
}
} // namespace

// A created or unlocked vault, with what the screens derive from its entries.
struct OpenedVault {
    std::shared_ptr<VaultSession> session;
    std::shared_ptr<const DerivedView> entriesView;
};

namespace {
// Called inside the jobs, so the list is derived on the worker. An error passes through unchanged
// and nothing is derived.
Result<OpenedVault> opened(Result<std::shared_ptr<VaultSession>> session,
                           const EntriesDeriver& deriver)
{
    if (!session)
        return session.error();
    // Derived before the session is moved into the result, as the entries are reached through it.
    auto entriesView = derive(deriver, *session.value()->document.passwords);
    return OpenedVault{std::move(session.value()), std::move(entriesView)};
}
} // namespace

VaultController::VaultController(std::unique_ptr<RedundantStore> store, QObject* parent)
    : QObject(parent), m_store(std::move(store)),
      m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    // One thread is what keeps the jobs in order. With more, two saves could start from the same
    // document and the later one would lose the earlier one's change.
    m_worker.setMaxThreadCount(1);
    // A negative timeout keeps the thread alive between operations.
    m_worker.setExpiryTimeout(-1);
}

VaultController::~VaultController()
{
    // Jobs hold plain pointers to the store and to m_keyGeneration, so the ones still queued or
    // running must end before those members are destroyed.
    m_worker.waitForDone();
    m_session.reset();
}

// Runs `job` on the worker, then `apply` with its outcome on this object's thread. The job must
// not touch the controller's other state; `apply` may. The outcome type is whatever the job
// returns, and it cannot be void because `apply` takes it as an argument.
template <typename Job, typename Apply> void VaultController::submit(Job job, Apply apply)
{
    using Outcome = std::invoke_result_t<Job>;
    // m_running counts the operations under way, and the signal goes out only when the count
    // leaves or reaches 0: three overlapping operations announce busy once and idle once.
    ++m_running;
    if (m_running == 1)
        emit busyChanged();
    // A job that throws (out of memory on a huge file, say) ends with its failure outcome, so
    // that its caller hears of it and the controller is ready again.
    auto guarded = [job = std::move(job)]() mutable -> Outcome {
        try {
            return job();
        } catch (const std::exception& e) {
            qCCritical(lcVault) << "Opération interrompue:" << e.what();
        } catch (...) {
            qCCritical(lcVault) << "Opération interrompue";
        }
        return failedOutcome<Outcome>();
    };
    QtConcurrent::run(&m_worker, std::move(guarded))
        .then(this, [this, apply = std::move(apply)](Outcome outcome) mutable {
            // A continuation attached to a job that already ended runs at once, inside submit():
            // queue the outcome so that callers always hear of it after the call has returned.
            QMetaObject::invokeMethod(
                this,
                [this, apply = std::move(apply), outcome = std::move(outcome)]() mutable {
                    // Lowered before `apply`, which may submit more work: after a login the count
                    // goes 1, 0, then 1 again through healStores(), so the check below does not
                    // announce idle.
                    --m_running;
                    try {
                        // An exception in `apply` is caught here so that the idle check after it
                        // still runs.
                        apply(std::move(outcome));
                    } catch (const std::exception& e) {
                        qCCritical(lcVault) << "Fin d'opération interrompue:" << e.what();
                    }
                    if (m_running == 0)
                        emit busyChanged();
                },
                Qt::QueuedConnection);
        });
}

void VaultController::submitRequest(std::function<QVariant(RedundantStore&)> job,
                                    Continuation<QVariant> then)
{
    // The plain pointer stays valid for the whole job, because the destructor waits for the worker
    // before m_store goes.
    RedundantStore* store = m_store.get();
    submit([store, job = std::move(job)] { return job(*store); },
           [then = std::move(then)](QVariant result) { then(std::move(result)); });
}

// Runs the startup test on the worker but waits up to the given time for it, so that a quick test
// is applied before this call returns. A slower one is applied later through the continuation, and
// the controller shows as busy meanwhile.
void VaultController::start(std::chrono::milliseconds synchronousBudget)
{
    RedundantStore* store = m_store.get();
    auto finished = std::make_shared<QSemaphore>();
    auto applied = std::make_shared<bool>(false);
    ++m_running;
    auto future = QtConcurrent::run(&m_worker, [store, finished] {
        StartupOutcome outcome;
        try {
            outcome = runStartupTest(*store);
        } catch (const std::exception& e) {
            qCCritical(lcVault) << "Test de démarrage interrompu:" << e.what();
        }
        // Released after a caught exception too, otherwise the caller would wait out its whole
        // budget for a test that has already ended.
        finished->release();
        return outcome;
    });
    auto finish = [this, applied](const StartupOutcome& outcome) {
        if (*applied)
            return;
        *applied = true;
        --m_running;
        applyStartup(outcome);
        if (m_running == 0)
            emit busyChanged();
    };
    if (finished->tryAcquire(1, int(synchronousBudget.count()))) {
        // The semaphore is released just before the job returns, so result() may still block for
        // that last moment.
        finish(future.result());
        return;
    }
    // Announced only now: a test that ends within the budget never shows a busy state first.
    emit busyChanged();
    future.then(this, [finish](StartupOutcome outcome) { finish(outcome); });
}

void VaultController::applyStartup(const StartupOutcome& outcome)
{
    // True means that no vault exists yet and one has to be created.
    setIsSetup(!outcome.vaultExists);
    if (outcome.recoveryQuestions)
        setRecoveryQuestions(*outcome.recoveryQuestions);
    emit startupFinished();
}

// Converts the whole list at each read, so a caller that needs several entries should keep the
// result.
QVariantList VaultController::entries() const
{
    return listToVariant(*m_document.passwords);
}

QVariantList VaultController::files() const
{
    return listToVariant(*m_document.files);
}

void VaultController::onSetup(const QString& password, const QStringList& questions,
                              const QStringList& answers)
{
    // Setup, login and recovery share this flag: while one runs, a second request is ignored
    // without an error or a signal. It is lowered first thing in the outcome handler, on failure
    // as well.
    if (m_accessOperationRunning)
        return;
    m_accessOperationRunning = true;
    RedundantStore* store = m_store.get();
    submit(
        [store, password = secretCopy(password), questions, answers = secretCopies(answers),
         deriver = m_entriesDeriver] {
            // The answers are in clear only while createVault() runs; withTexts() wipes them
            // before the entries are derived.
            return opened(withTexts(*answers,
                                    [&](const QStringList& clear) {
                                        return createVault(*store, password->view(), questions,
                                                           clear);
                                    }),
                          deriver);
        },
        [this, questions](Result<OpenedVault> created) {
            m_accessOperationRunning = false;
            if (!created) {
                qCWarning(lcVault) << "Création du coffre impossible:" << created.error().message;
                setError(kSetupFailed);
                return;
            }
            // The questions and the session are in place before isSetup changes, so a screen that
            // reacts to that signal finds the vault already open.
            setRecoveryQuestions(questions);
            enterSession(std::move(created.value()));
            setIsSetup(false);
            setError(QString());
        });
}

void VaultController::onLogin(const QString& password)
{
    if (m_accessOperationRunning)
        return;
    m_accessOperationRunning = true;
    RedundantStore* store = m_store.get();
    submit(
        [store, password = secretCopy(password), deriver = m_entriesDeriver] {
            return opened(unlockVault(*store, password->view()), deriver);
        },
        [this](Result<OpenedVault> unlocked) {
            m_accessOperationRunning = false;
            if (!unlocked) {
                qCWarning(lcVault) << "Déverrouillage impossible:" << unlocked.error().message;
                setError(kLoginFailed);
                return;
            }
            enterSession(std::move(unlocked.value()));
            setError(QString());
            // Queued after the session is entered, so the user does not wait for the repair before
            // seeing the entries.
            healStores();
        });
}

void VaultController::healStores()
{
    RedundantStore* store = m_store.get();
    submit(
        [store] {
            healVaultItems(*store);
            // The value carries no meaning; submit() just needs an outcome to hand on.
            return true;
        },
        [](bool) {});
}

void VaultController::onRecover(const QStringList& answers)
{
    if (m_accessOperationRunning)
        return;
    m_accessOperationRunning = true;
    // setError() is silent when the text does not change. Clearing it first makes a second wrong
    // attempt signal the same message again.
    setError(QString());
    RedundantStore* store = m_store.get();
    submit(
        [store, answers = secretCopies(answers)] {
            return withTexts(*answers, [&](const QStringList& clear) {
                return recoverMasterPassword(*store, clear);
            });
        },
        [this](Result<QString> recovered) {
            m_accessOperationRunning = false;
            if (!recovered) {
                qCWarning(lcVault) << "Récupération impossible:" << recovered.error().message;
                setError(kRecoveryFailed);
                return;
            }
            m_recoveredPassword = recovered.value();
            emit recoveredPasswordChanged();
        });
}

void VaultController::onClearRecovered()
{
    if (m_recoveredPassword.isEmpty())
        return;
    // The screens may still share this text, and a plain wipe() would then leave their copies
    // readable. The signal follows so that they read the empty text.
    wipeShared(m_recoveredPassword);
    emit recoveredPasswordChanged();
}

// Can be called on a locked vault: the document is emptied again but unlockedChanged is not sent.
void VaultController::onLock()
{
    voidQueuedSaves();
    const bool wasUnlocked = m_unlocked;
    // Jobs under way hold their own reference, so the session lives until the last of them ends.
    // Their outcome handlers then find that it is no longer m_session and leave the document
    // empty.
    m_session.reset();
    m_unlocked = false;
    // Done after m_unlocked is lowered, so that whoever reacts to the emptied lists already sees a
    // locked vault.
    setDocument(VaultDocument(), nullptr, true, true);
    if (wasUnlocked)
        emit unlockedChanged();
}

void VaultController::onImportBackup(const QString& text, QObject* context, Then<bool> accepted)
{
    voidQueuedSaves();
    RedundantStore* store = m_store.get();
    // The worker itself raises the generation, right after the import and before any later job can
    // start. Waiting for the outcome handler would let a queued save run in between.
    std::atomic<quint64>* keyGeneration = &m_keyGeneration;
    struct Imported {
        bool ok = false;
        std::optional<QStringList> questions;
    };
    // Say a save is asked for at generation 3 while the import runs. The import raises it to 4,
    // and the save, next in the queue, compares 4 with its own 3 and gives up.
    submit(
        [store, text, keyGeneration] {
            Imported imported;
            imported.ok = importBackup(*store, text);
            // Saves asked for while the import ran would seal under the replaced key.
            if (imported.ok)
                ++*keyGeneration;
            if (imported.ok)
                imported.questions = storedRecoveryQuestions(*store);
            return imported;
        },
        [this, then = Continuation<bool>(context, std::move(accepted))](Imported imported) {
            // A refused or failed import leaves the open session and the screens as they are and
            // only answers false.
            if (imported.ok) {
                setIsSetup(false);
                if (imported.questions)
                    setRecoveryQuestions(*imported.questions);
                // The open session belongs to the vault that was just replaced, so the user has to
                // log in again to the imported one.
                onLock();
                setError(QString());
            }
            then(imported.ok);
        });
}

void VaultController::onSave(const QVariantList& entries, QObject* context, Then<bool> saved)
{
    // The conversion from QML values happens here, on the caller's thread; the job gets plain
    // JSON.
    saveEntries(listFromVariant(entries, &entryFromVariant), context, std::move(saved));
}

void VaultController::onSaveFiles(const QVariantList& files, QObject* context, Then<bool> saved)
{
    saveFiles(listFromVariant(files, &fileFromVariant), context, std::move(saved));
}

namespace {
// A change that ignores the current list. Of two queued replacements the later one wins entirely,
// while changes given to changeEntries() or changeFiles() each start from the list they find when
// they run.
ListChange replacedBy(Json list)
{
    return [shared = shareWiped(std::move(list))](const std::shared_ptr<const Json>&) {
        return shared;
    };
}
} // namespace

void VaultController::saveEntries(Json entries, QObject* context, Then<bool> saved)
{
    saveDocument(false, replacedBy(std::move(entries)), {context, std::move(saved)});
}

void VaultController::saveFiles(Json files, QObject* context, Then<bool> saved)
{
    saveDocument(true, replacedBy(std::move(files)), {context, std::move(saved)});
}

void VaultController::changeEntries(ListChange change, QObject* context, Then<bool> saved)
{
    saveDocument(false, std::move(change), {context, std::move(saved)});
}

void VaultController::changeFiles(ListChange change, QObject* context, Then<bool> saved)
{
    saveDocument(true, std::move(change), {context, std::move(saved)});
}

// The common path of all four save functions: replaceFiles picks the list that `change` is applied
// to, and the other list is carried over as it is.
void VaultController::saveDocument(bool replaceFiles, ListChange change, Continuation<bool> then)
{
    if (!m_session) {
        // Answered through the event loop so that, here too, the caller hears of the failure after
        // its call has returned.
        QMetaObject::invokeMethod(
            this, [then = std::move(then)] { then(false); }, Qt::QueuedConnection);
        return;
    }
    RedundantStore* store = m_store.get();
    struct Saved {
        VaultDocument document;
        std::shared_ptr<const DerivedView> entriesView;
    };
    submit(
        [store, session = m_session, replaceFiles, change = std::move(change),
         deriver = replaceFiles ? EntriesDeriver() : m_entriesDeriver,
         keyGeneration = &m_keyGeneration,
         generation = m_keyGeneration.load()]() -> std::optional<Saved> {
            if (keyGeneration->load() != generation) {
                qCWarning(lcVault) << "Enregistrement annulé: la clé a changé depuis la demande.";
                return std::nullopt;
            }
            // Built from the worker's latest document, so that queued saves never undo each other.
            VaultDocument next = session->document;
            auto& list = replaceFiles ? next.files : next.passwords;
            // The change runs on the worker, so it must not touch the screens' objects.
            list = change(list);
            // A missing or wrongly typed list is refused before anything is written.
            if (!list || !list->is_array()) {
                qCWarning(lcVault)
                    << "Enregistrement impossible: la nouvelle liste n'en est pas une";
                return std::nullopt;
            }
            // The screens get the new document only once it is written; after a failure they keep
            // the previous one.
            if (auto persisted = persistDocument(*store, *session, next); !persisted) {
                qCWarning(lcVault) << "Enregistrement impossible:" << persisted.error().message;
                return std::nullopt;
            }
            return Saved{next, derive(deriver, *next.passwords)};
        },
        [this, then = std::move(then), session = m_session,
         replaceFiles](std::optional<Saved> saved) {
            // A save that ends after a lock must not bring the document back.
            if (saved && session == m_session)
                setDocument(std::move(saved->document), std::move(saved->entriesView),
                            !replaceFiles, replaceFiles);
            // Reports whether the write succeeded, even if the vault was locked meanwhile. Moving
            // the members out above leaves the optional itself filled.
            then(saved.has_value());
        });
}

void VaultController::onUnlockMasterPassword(const QString& code, QObject* context,
                                             Then<QVariant> shown)
{
    // The job keeps its own reference to the session, so a lock in the meantime does not destroy
    // it under the job.
    submitRequest(
        [session = m_session, code](RedundantStore& store) {
            auto password = unlockMasterPassword(store, session.get(), code);
            if (!password) {
                qCWarning(lcVault)
                    << "Affichage du mot de passe maître impossible:" << password.error().message;
                return QVariant();
            }
            return password.value();
        },
        {context, std::move(shown)});
}

void VaultController::onChangeMasterPassword(const QString& code, const QString& oldPassword,
                                             const QString& newPassword,
                                             const QStringList& recoveryAnswers, QObject* context,
                                             Then<QVariant> result)
{
    voidQueuedSaves();
    RedundantStore* store = m_store.get();
    // Uses submit() and not submitRequest() because the outcome handler needs the typed record to
    // see whether the recovery was dropped.
    submit(
        [store, session = m_session, code, oldPassword = secretCopy(oldPassword),
         newPassword = secretCopy(newPassword),
         recoveryAnswers = secretCopies(recoveryAnswers)]() -> std::optional<ResultRecord> {
            auto changed = withTexts(*recoveryAnswers, [&](const QStringList& answers) {
                return changeMasterPassword(*store, session.get(), code, oldPassword->view(),
                                            newPassword->view(), answers);
            });
            if (!changed) {
                qCWarning(lcVault)
                    << "Changement du mot de passe maître impossible:" << changed.error().message;
                return std::nullopt;
            }
            return changed.value();
        },
        [this, then = Continuation<QVariant>(context, std::move(result))](
            std::optional<ResultRecord> changed) {
            // A dropped record offers no recovery any more at the next access screen.
            if (changed && changed->recoveryDropped)
                setRecoveryQuestions({});
            // An invalid variant means that the operation failed; a record is passed on whatever
            // it says.
            then(changed ? QVariant(changed->toVariant()) : QVariant());
        });
}

void VaultController::recoveryQuestionsToAnswer(QObject* context, Then<QVariant> questions)
{
    submitRequest(
        [](RedundantStore& store) {
            // The engine:: prefix is needed: the member function of the same name would otherwise
            // hide the free one.
            auto questions = engine::recoveryQuestionsToAnswer(store);
            if (!questions) {
                qCWarning(lcVault) << "Lecture des questions de récupération impossible:"
                                   << questions.error().message;
                return QVariant();
            }
            return QVariant(questions.value());
        },
        {context, std::move(questions)});
}

void VaultController::onChangePin(const QString& oldCode, const QString& newCode, QObject* context,
                                  Then<QVariant> result)
{
    submitRequest(
        [oldCode, newCode](RedundantStore& store) {
            auto changed = changeSecurityCode(store, oldCode, newCode);
            if (!changed) {
                qCWarning(lcVault) << "Changement du code impossible:" << changed.error().message;
                return QVariant();
            }
            return QVariant(changed.value().toVariant());
        },
        {context, std::move(result)});
}

void VaultController::exportBackup(QObject* context, Then<QVariant> text)
{
    submitExport(false, {context, std::move(text)});
}

void VaultController::exportBackupUtf8(QObject* context, Then<QVariant> bytes)
{
    submitExport(true, {context, std::move(bytes)});
}

void VaultController::submitExport(bool asUtf8, Continuation<QVariant> then)
{
    // The clock is read at the request, so the export bears that time even if it waits behind
    // other jobs.
    const QDateTime now = m_clock();
    submitRequest(
        [now, asUtf8](RedundantStore& store) {
            auto text = engine::exportBackup(store, now);
            if (!text) {
                qCWarning(lcVault) << "Export impossible:" << text.error().message;
                return QVariant();
            }
            // The UTF-8 conversion of a possibly large text stays on the worker.
            return asUtf8 ? QVariant(text.value().toUtf8()) : QVariant(text.value());
        },
        std::move(then));
}

// ---- The same operations for QML ----------------------------------------------------------

namespace {
// A new answer object, and the operation started with it as the continuation's context.
template <typename T, typename Start> VaultAnswer* answered(Start start)
{
    // The answer is always returned unfinished, since outcomes arrive through the event loop; the
    // script has time to connect to it. Making it the context drops the outcome if the object is
    // deleted first.
    auto* answer = new VaultAnswer;
    start(answer, answer->receiver<T>());
    return answer;
}
} // namespace

VaultAnswer* VaultController::onImportBackup(const QString& text)
{
    // Capturing by reference is enough in these wrappers, as answered() calls the lambda before it
    // returns.
    return answered<bool>(
        [&](QObject* answer, Then<bool> then) { onImportBackup(text, answer, std::move(then)); });
}

VaultAnswer* VaultController::onSave(const QVariantList& entries)
{
    return answered<bool>(
        [&](QObject* answer, Then<bool> then) { onSave(entries, answer, std::move(then)); });
}

VaultAnswer* VaultController::onSaveFiles(const QVariantList& files)
{
    return answered<bool>(
        [&](QObject* answer, Then<bool> then) { onSaveFiles(files, answer, std::move(then)); });
}

VaultAnswer* VaultController::onUnlockMasterPassword(const QString& code)
{
    return answered<QVariant>([&](QObject* answer, Then<QVariant> then) {
        onUnlockMasterPassword(code, answer, std::move(then));
    });
}

VaultAnswer* VaultController::onChangeMasterPassword(const QString& code,
                                                     const QString& oldPassword,
                                                     const QString& newPassword,
                                                     const QStringList& recoveryAnswers)
{
    return answered<QVariant>([&](QObject* answer, Then<QVariant> then) {
        onChangeMasterPassword(code, oldPassword, newPassword, recoveryAnswers, answer,
                               std::move(then));
    });
}

VaultAnswer* VaultController::onChangePin(const QString& oldCode, const QString& newCode)
{
    return answered<QVariant>([&](QObject* answer, Then<QVariant> then) {
        onChangePin(oldCode, newCode, answer, std::move(then));
    });
}

VaultAnswer* VaultController::exportBackup()
{
    return answered<QVariant>(
        [&](QObject* answer, Then<QVariant> then) { exportBackup(answer, std::move(then)); });
}

VaultAnswer* VaultController::recoveryQuestionsToAnswer()
{
    return answered<QVariant>([&](QObject* answer, Then<QVariant> then) {
        recoveryQuestionsToAnswer(answer, std::move(then));
    });
}

QString VaultController::backupFileName() const
{
    // Uses the same replaceable clock as the export.
    return engine::backupFileName(m_clock());
}

void VaultController::enterSession(OpenedVault opened)
{
    // No job uses this session yet, so its document can be read from this thread here; after this,
    // only jobs read it.
    m_session = std::move(opened.session);
    // The worker owns the session from now on; the screens get their own copy of the document.
    setDocument(m_session->document, std::move(opened.entriesView), true, true);
    // Signalled last, so that the entries are there when the screens open. Entering a new session
    // while already unlocked sends only the list changes.
    if (!m_unlocked) {
        m_unlocked = true;
        emit unlockedChanged();
    }
}

void VaultController::setDocument(VaultDocument document,
                                  std::shared_ptr<const DerivedView> entriesView,
                                  bool notifyEntries, bool notifyFiles)
{
    // These compare pointers, not contents: a list that was carried over is silent, while a new
    // list with equal contents still signals.
    const bool entriesDiffer = notifyEntries && document.passwords != m_document.passwords;
    const bool filesDiffer = notifyFiles && document.files != m_document.files;
    // Both the document and the view are replaced before any signal, so a handler never sees new
    // entries with an old view.
    VaultDocument previous = std::exchange(m_document, std::move(document));
    // After a change of files the caller passes no view, and the current one must stay.
    if (notifyEntries)
        m_entriesView = std::move(entriesView);
    if (entriesDiffer)
        emit entriesChanged();
    if (filesDiffer)
        emit filesChanged();
    // The screens have let go of the previous lists by now. Whoever holds them last wipes and
    // frees a vault's worth of records: let that be the worker, not the window.
    m_worker.start([previous = std::move(previous)]() mutable { previous = VaultDocument(); });
}

void VaultController::setError(const QString& error)
{
    // Unchanged values send no signal, here and in the two setters below, so callers can set them
    // without checking first.
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

void VaultController::setRecoveryQuestions(const QStringList& questions)
{
    if (m_recoveryQuestions == questions)
        return;
    m_recoveryQuestions = questions;
    emit recoveryQuestionsChanged();
}

void VaultController::setIsSetup(bool isSetup)
{
    if (m_isSetup == isSetup)
        return;
    m_isSetup = isSetup;
    emit isSetupChanged();
}

} // namespace clavora::engine

#include "moc_VaultController.cpp"
