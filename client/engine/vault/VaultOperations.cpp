/*
 * Creates, opens, saves and re-keys the vault on top of the redundant store. A password and a salt
 * give the key, and that key seals both the document and the master password itself, so the salt,
 * the sealed document and the sealed password must change together. For that reason creation and a
 * password change prepare everything first and then hand all items to a single write. The session
 * in memory is filled or altered only once the writes have succeeded. Failures of the store or of
 * the cryptography come back as errors, while a refused password change or code change is an
 * ordinary ResultRecord with false.
 */
#include "VaultOperations.h"

#include "EngineLogging.h"
#include "storage/StorageKeys.h"
#include "text/TextServices.h"
#include "text/Utf8.h"
#include "vault/Recovery.h"
#include "vault/SecurityCode.h"

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <openssl/crypto.h>

namespace clavora::engine {

namespace {

// The clear text is wiped before the result is looked at, so that it is gone on the failure path
// too.
Result<SealedText> sealDocument(const VaultDocument& document, const VaultKey& key)
{
    std::string text = documentJson(document);
    auto sealed = seal(QByteArrayView(text.data(), qsizetype(text.size())), key);
    OPENSSL_cleanse(text.data(), text.size());
    if (!sealed)
        return failure(QStringLiteral("Chiffrement du coffre impossible"));
    return std::move(*sealed);
}

// The same password and salt must give the same key again at the next unlock, which is why the
// salt is stored beside the sealed document. The key is shared as const, so a session can hold it
// without a copy.
Result<std::shared_ptr<const VaultKey>> deriveKey(QStringView password, const QString& salt)
{
    const auto saltBytes = decodeSalt(salt);
    if (!saltBytes)
        return failure(QStringLiteral("Sel illisible"));
    auto key = derivePasswordKey(password, *saltBytes);
    if (!key)
        return failure(QStringLiteral("Dérivation de clé impossible"));
    return std::make_shared<const VaultKey>(std::move(*key));
}

// A record whose questions are shown can be sealed again with their answers; one with fewer
// than two questions cannot be answered from the screens.
bool needsRecoveryAnswers(const RecoveryRecord& record)
{
    return questionTexts(record.questions).size() >= 2;
}

// Also true for an empty list. One answer with text is enough to make it false: two blanks count
// as empty, a blank and a word do not.
bool answersLeftEmpty(const QStringList& answers)
{
    for (const QString& answer : answers) {
        if (!trimmedView(answer).isEmpty())
            return false;
    }
    return true;
}

} // namespace

QString masterPasswordChangedWithoutRecoveryMessage()
{
    return QStringLiteral("Mot de passe maître modifié, questions de récupération supprimées.");
}

// An empty list means that there is nothing to answer: either no record, or one with fewer than
// two questions. With three stored questions, the first two are returned.
Result<QStringList> recoveryQuestionsToAnswer(RedundantStore& store)
{
    auto record = store.readRecoveryRecord();
    if (!record)
        return record.error();
    if (!record.value() || !needsRecoveryAnswers(*record.value()))
        return QStringList();
    return questionTexts(record.value()->questions).first(2);
}

StartupOutcome runStartupTest(RedundantStore& store)
{
    StartupOutcome outcome;
    // Comes before the reads below, so that they see the stores as the recovery left them. A
    // failure is only logged, and the start-up test goes on.
    if (auto recovered = store.recoverInterruptedWrite(); !recovered)
        qCWarning(lcVault) << "Reprise d'une écriture interrompue impossible:"
                           << recovered.error().message;
    auto exists = store.vaultExists();
    outcome.vaultExists = exists && exists.value();
    outcome.recoveryQuestions = storedRecoveryQuestions(store);
    return outcome;
}

// No record and an unreadable record both give nullopt, and only the second is logged. A record
// that holds no questions gives an empty list instead.
std::optional<QStringList> storedRecoveryQuestions(RedundantStore& store)
{
    auto record = store.readRecoveryRecord();
    if (!record) {
        qCWarning(lcVault) << "Lecture de la récupération impossible:" << record.error().message;
        return std::nullopt;
    }
    if (!record.value())
        return std::nullopt;
    return questionTexts(record.value()->questions);
}

// Seals an empty document, the password and the recovery record before anything is written, so a
// failure up to that point leaves the stores as they were. The password is sealed under the key
// derived from itself, which lets unlockMasterPassword show it later. The security code starts at
// its initial value.
Result<std::shared_ptr<VaultSession>> createVault(RedundantStore& store, QStringView password,
                                                  const QStringList& questions,
                                                  const QStringList& answers)
{
    const QString salt = newSalt();
    auto key = deriveKey(password, salt);
    if (!key)
        return key.error();

    auto session = std::make_shared<VaultSession>();
    auto sealedDocument = sealDocument(session->document, *key.value());
    if (!sealedDocument)
        return sealedDocument.error();
    auto sealedPassword = seal(password, *key.value());
    if (!sealedPassword)
        return failure(QStringLiteral("Chiffrement du mot de passe maître impossible"));
    auto recovery = sealRecoveryRecord(password, questions, answers);
    if (!recovery)
        return recovery.error();

    QList<StoredItem> items = RedundantStore::vaultRecordItems(
        VaultRecord{sealedDocument.value().encryptedData, salt, sealedDocument.value().iv});
    items += RedundantStore::masterSecretItems(
        MasterSecretRecord{sealedPassword->encryptedData, sealedPassword->iv});
    items += securityCodeItems(initialSecurityCode());
    items += RedundantStore::recoveryRecordItems(recovery.value());
    if (auto written = store.writeItems(items); !written)
        return written.error();

    session->key = std::move(key.value());
    session->salt = salt;
    session->masterPassword = SecretText(password);
    return session;
}

// A wrong password is not recognised as such: it derives some other key, and the document then
// fails to unseal. Unlocking can also write, because a missing master secret or security code is
// added on the way.
Result<std::shared_ptr<VaultSession>> unlockVault(RedundantStore& store, QStringView password)
{
    // The key derivation is the larger half of an unlock: start it from the small salt item on
    // another core while the (possibly megabytes long) vault item is read.
    // The other thread gets its own wiped copy of the password, not a plain QString.
    const auto passwordCopy = std::make_shared<const SecretText>(password);
    // Stays invalid when the salt cannot be read or is empty; the isValid tests below then lead to
    // a derivation on this thread.
    QFuture<Result<std::shared_ptr<const VaultKey>>> earlyKey;
    QString earlySalt;
    if (auto salt = store.readItem(keys::vaultSalt);
        salt && salt.value() && !salt.value()->isEmpty()) {
        earlySalt = *salt.value();
        earlyKey = QtConcurrent::run(
            [passwordCopy, earlySalt] { return deriveKey(passwordCopy->view(), earlySalt); });
    }

    auto record = store.readVaultRecord();
    // The vault item's Base64 is decoded while the key is still being derived.
    std::optional<SealedBytes> sealed;
    if (record && record.value())
        sealed = decodeSealed(record.value()->encryptedData, record.value()->iv);
    // Waited for before the error returns too, so that no derivation is still running after this
    // call.
    if (earlyKey.isValid())
        earlyKey.waitForFinished();
    if (!record)
        return record.error();
    if (!record.value())
        return failure(QStringLiteral("Erreur de lecture du coffre"));
    const VaultRecord& vault = *record.value();

    // The early salt was read apart from the vault record, and the two reads may disagree. The
    // early key counts only if it came from the record's own salt; otherwise it is dropped and the
    // key is derived again.
    auto key = earlyKey.isValid() && earlySalt == vault.salt ? earlyKey.result()
                                                             : deriveKey(password, vault.salt);
    if (!key)
        return key.error();
    auto plain = sealed ? unsealBytes(*sealed, *key.value()) : std::nullopt;
    sealed.reset();
    if (!plain)
        return failure(QStringLiteral("Le coffre ne s'ouvre pas avec cette clé"));

    // The text is decoded as a script would (BOM dropped, malformed bytes replaced), then parsed.
    std::optional<Json> decoded;
    {
        QByteArrayView bytes = plain->view();
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
        decoded = parseJson(std::string_view(bytes.data(), size_t(bytes.size())));
    }
    // The view parsed above points into plain, so it can be cleared only now that parsing is over.
    plain->clear();
    if (!decoded)
        return failure(QStringLiteral("Le contenu du coffre n'est pas du JSON"));

    auto session = std::make_shared<VaultSession>();
    session->document = normaliseDocument(std::move(*decoded));

    // Collects what the stores lack, so that both additions go out in one write, or none when
    // nothing is missing. If that write fails, the unlock fails as well.
    QList<StoredItem> missing;
    auto master = store.readMasterSecret();
    if (!master)
        return master.error();
    if (!master.value()) {
        auto sealed = seal(password, *key.value());
        if (!sealed)
            return failure(QStringLiteral("Chiffrement du mot de passe maître impossible"));
        missing += RedundantStore::masterSecretItems(
            MasterSecretRecord{sealed->encryptedData, sealed->iv});
    }
    auto hasCode = hasSecurityCode(store);
    if (!hasCode)
        return hasCode.error();
    if (!hasCode.value())
        missing += securityCodeItems(initialSecurityCode());
    if (!missing.isEmpty()) {
        if (auto written = store.writeItems(missing); !written)
            return written.error();
    }

    session->key = std::move(key.value());
    session->salt = vault.salt;
    session->masterPassword = SecretText(password);
    return session;
}

// Passes on only values that could be read and are not empty. Recovery items emptied by
// changeMasterPassword are therefore left out.
void healVaultItems(RedundantStore& store)
{
    QList<StoredItem> items;
    for (const QString& key : allVaultKeys()) {
        auto value = store.readItem(key);
        if (value && value.value() && !value.value()->isEmpty())
            items.append(StoredItem{key, *value.value()});
    }
    store.healMissingItems(items);
}

// Needs no session and opens nothing but the recovery record: the caller gets the password as text
// and still has to unlock with it.
Result<QString> recoverMasterPassword(RedundantStore& store, const QStringList& answers)
{
    auto record = store.readRecoveryRecord();
    if (!record)
        return record.error();
    if (!record.value())
        return failure(QStringLiteral("Aucune donnée de récupération trouvée."));
    return openRecoveryRecord(*record.value(), answers);
}

Result<void> persistDocument(RedundantStore& store, VaultSession& session, VaultDocument document)
{
    // The vault record's items in their writing order. The salt is known at once; the document
    // is sealed while the stored record is read, checked and recorded for a rollback, and the
    // salt written.
    RedundantStore::SlowGroup group;
    group.ready = {{keys::vaultSalt, session.salt}};
    group.madeKeys = {keys::vaultIv, keys::vaultData};
    // Refuses the save when a stored value it is given is absent or empty: a save replaces an
    // existing vault, and only createVault makes one.
    group.check = [](const RedundantStore::FoundValues& found) -> Result<void> {
        if (std::ranges::any_of(found,
                                [](const auto& value) { return !value || value->isEmpty(); }))
            return failure(QStringLiteral("Vault manquant"));
        return {};
    };
    // Captures document and session by reference, so both must stay untouched until writeItems
    // returns. The items come in the order announced in madeKeys, the IV before the data.
    group.make = [&]() -> Result<QList<StoredItem>> {
        auto sealed = sealDocument(document, *session.key);
        if (!sealed)
            return sealed.error();
        return QList<StoredItem>{{keys::vaultIv, sealed.value().iv},
                                 {keys::vaultData, sealed.value().encryptedData}};
    };
    if (auto written = store.writeItems(group); !written)
        return written.error();
    // Only after the write, so that after a failed save the session still holds the previous
    // document.
    session.document = std::move(document);
    return {};
}

// A null value means refused, either for want of a session or because the code is wrong; an error
// means that a read or the unsealing failed. Without a stored master secret, the password held by
// the session is returned.
Result<QVariant> unlockMasterPassword(RedundantStore& store, VaultSession* session,
                                      QStringView code)
{
    const QVariant refused = QVariant::fromValue(nullptr);
    if (!session)
        return refused;
    auto verified = verifySecurityCode(store, code);
    if (!verified)
        return verified.error();
    if (!verified.value())
        return refused;
    auto master = store.readMasterSecret();
    if (!master)
        return master.error();
    if (!master.value())
        return QVariant(session->masterPassword.toString());
    auto password = unseal(master.value()->encryptedPassword, master.value()->iv, *session->key);
    if (!password)
        return failure(QStringLiteral("Le secret maître ne s'ouvre pas avec la clé du coffre"));
    return QVariant(*password);
}

// Checks run from the code to the old password, the new one's length and the recovery answers, and
// the first that fails decides the message. A missing session is answered like a wrong code. The
// new key is derived only after all of them, so a refusal costs no derivation here.
Result<ResultRecord> changeMasterPassword(RedundantStore& store, VaultSession* session,
                                          QStringView code, QStringView oldPassword,
                                          QStringView newPassword,
                                          const QStringList& recoveryAnswers)
{
    if (!session)
        return ResultRecord{false, QStringLiteral("Code à 4 chiffres incorrect.")};
    auto verified = verifySecurityCode(store, code);
    if (!verified)
        return verified.error();
    if (!verified.value())
        return ResultRecord{false, QStringLiteral("Code à 4 chiffres incorrect.")};
    if (!session->masterPassword.equals(oldPassword))
        return ResultRecord{false, QStringLiteral("Ancien mot de passe maître incorrect.")};
    if (newPassword.size() < 6)
        return ResultRecord{
            false, QStringLiteral("Le nouveau mot de passe doit faire au moins 6 caractères.")};

    // The recovery record seals the master password. With the right answers it is sealed again
    // for the new one; answers left empty (forgotten, or a record that came from another vault)
    // never block the change: the record is dropped instead, so that recovery can never hand
    // back a password that no longer opens the vault. Wrong answers given are refused.
    auto recovery = store.readRecoveryRecord();
    if (!recovery)
        return recovery.error();
    std::optional<RecoveryRecord> newRecovery;
    bool dropRecovery = false;
    if (recovery.value()) {
        // A record with one question is dropped whatever the answers. With two questions, two
        // blank answers drop it, but one blank and one filled go on to the check below.
        if (!needsRecoveryAnswers(*recovery.value()) || answersLeftEmpty(recoveryAnswers)) {
            dropRecovery = true;
        } else {
            // Opened only to test the answers; the password it yields is not used.
            if (!openRecoveryRecord(*recovery.value(), recoveryAnswers))
                return ResultRecord{false,
                                    QStringLiteral("Les réponses aux questions sont incorrectes.")};
            auto resealed = sealRecoveryRecord(newPassword, {}, recoveryAnswers);
            if (!resealed)
                return resealed.error();
            // Sealed above with an empty question list, the new record takes over the stored
            // questions unchanged.
            resealed.value().questions = recovery.value()->questions;
            newRecovery = std::move(resealed.value());
        }
    }

    const QString salt = newSalt();
    auto key = deriveKey(newPassword, salt);
    if (!key)
        return key.error();
    auto sealedDocument = sealDocument(session->document, *key.value());
    if (!sealedDocument)
        return sealedDocument.error();
    auto sealedPassword = seal(newPassword, *key.value());
    if (!sealedPassword)
        return failure(QStringLiteral("Chiffrement du mot de passe maître impossible"));

    QList<StoredItem> items = RedundantStore::vaultRecordItems(
        VaultRecord{sealedDocument.value().encryptedData, salt, sealedDocument.value().iv});
    items += RedundantStore::masterSecretItems(
        MasterSecretRecord{sealedPassword->encryptedData, sealedPassword->iv});
    if (newRecovery)
        items += RedundantStore::recoveryRecordItems(*newRecovery);
    // Emptied in the same protected write, so the change and the drop land together; an empty
    // item reads as no record.
    if (dropRecovery) {
        for (const QString& key :
             {keys::recoveryData, keys::recoverySalt, keys::recoveryIv, keys::recoveryQuestions})
            items.append(StoredItem{key, QString()});
    }
    if (auto written = store.writeItems(items); !written)
        return written.error();

    // Key and salt have to move together: persistDocument seals with the one and writes the other,
    // and a mismatched pair would store a vault that its password no longer opens.
    session->key = std::move(key.value());
    session->salt = salt;
    session->masterPassword = SecretText(newPassword);
    if (dropRecovery)
        return ResultRecord{true, masterPasswordChangedWithoutRecoveryMessage(), true};
    return ResultRecord{true, QStringLiteral("Mot de passe maître modifié avec succès.")};
}

// Works without a session and touches neither key nor document. The old code is checked first, so
// when both codes are bad the message is about the old one.
Result<ResultRecord> changeSecurityCode(RedundantStore& store, QStringView oldCode,
                                        QStringView newCode)
{
    auto verified = verifySecurityCode(store, oldCode);
    if (!verified)
        return verified.error();
    if (!verified.value())
        return ResultRecord{false, QStringLiteral("Ancien code incorrect.")};
    if (!isWellFormedSecurityCode(newCode))
        return ResultRecord{false,
                            QStringLiteral("Le nouveau code doit contenir exactement 4 chiffres.")};
    if (auto written = store.writeItems(securityCodeItems(newCode)); !written)
        return written.error();
    return ResultRecord{true, QStringLiteral("Code de protection modifié.")};
}

} // namespace clavora::engine
