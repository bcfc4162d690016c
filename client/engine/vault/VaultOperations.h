#pragma once

#include "Result.h"
#include "crypto/CipherEnvelope.h"
#include "storage/RedundantStore.h"
#include "vault/SecretText.h"
#include "vault/VaultDocument.h"

#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

// The controller's operations as plain functions over the store. They run on the controller's
// serial worker thread; nothing here touches the screens' state.
namespace clavora::engine {

// An unlocked vault as the worker sees it. The key and the salt it was derived from are kept
// together, so data sealed under the key is always written beside its own salt.
struct VaultSession {
    std::shared_ptr<const VaultKey> key;
    QString salt;
    SecretText masterPassword;
    VaultDocument document;
};

struct StartupOutcome {
    bool vaultExists = false;
    std::optional<QStringList> recoveryQuestions;
};

struct ResultRecord {
    bool ok = false;
    QString message;
    // A master-password change that dropped the recovery record (not part of the answer).
    bool recoveryDropped = false;
    QVariantMap toVariant() const
    {
        return {{QStringLiteral("ok"), ok}, {QStringLiteral("message"), message}};
    }
};

StartupOutcome runStartupTest(RedundantStore& store);

// Items of a new vault, written in this order: vault record, master secret, security code,
// recovery record.
Result<std::shared_ptr<VaultSession>> createVault(RedundantStore& store, QStringView password,
                                                  const QStringList& questions,
                                                  const QStringList& answers);

Result<std::shared_ptr<VaultSession>> unlockVault(RedundantStore& store, QStringView password);

// Fills every store that lacks one of the vault's items with the value that reads back.
void healVaultItems(RedundantStore& store);

Result<QString> recoverMasterPassword(RedundantStore& store, const QStringList& answers);

// Seals the document under the session's key and writes it; the session's document becomes it
// only when every write succeeded.
Result<void> persistDocument(RedundantStore& store, VaultSession& session, VaultDocument document);

std::optional<QStringList> storedRecoveryQuestions(RedundantStore& store);

// Null when the code is wrong or nothing is unlocked; an error when the stored secret does not
// open under the held key.
Result<QVariant> unlockMasterPassword(RedundantStore& store, VaultSession* session,
                                      QStringView code);

// The questions whose answers a change of master password takes to seal the recovery record
// again: the first two stored ones, or none when there is no record that the screens can answer.
Result<QStringList> recoveryQuestionsToAnswer(RedundantStore& store);

// With answers that open the recovery record, the record is sealed again for the new password.
// With answers left empty, or a record that cannot be answered, the change goes through and the
// record is dropped in the same write (its items emptied), with
// masterPasswordChangedWithoutRecoveryMessage(). Answers given that do not open it are refused.
QString masterPasswordChangedWithoutRecoveryMessage();
Result<ResultRecord> changeMasterPassword(RedundantStore& store, VaultSession* session,
                                          QStringView code, QStringView oldPassword,
                                          QStringView newPassword,
                                          const QStringList& recoveryAnswers);

Result<ResultRecord> changeSecurityCode(RedundantStore& store, QStringView oldCode,
                                        QStringView newCode);

} // namespace clavora::engine
