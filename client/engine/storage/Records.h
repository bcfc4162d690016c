#pragma once

#include "text/Json.h"

#include <QString>

namespace clavora::engine {

// The vault item with its key's salt and its IV (pw_vault_data, pw_vault_salt, pw_vault_iv).
struct VaultRecord {
    QString encryptedData;
    QString salt;
    QString iv;
};

// The master password sealed under the recovery answers' key, and the question texts.
struct RecoveryRecord {
    QString encryptedData;
    QString salt;
    QString iv;
    // The decoded JSON value stored under pw_vault_rec_questions, taken as it is.
    Json questions;
};

// The master password sealed under the vault key.
struct MasterSecretRecord {
    QString encryptedPassword;
    QString iv;
};

// One text item under a storage key.
struct StoredItem {
    QString key;
    QString value;

    friend bool operator==(const StoredItem&, const StoredItem&) = default;
};

} // namespace clavora::engine
