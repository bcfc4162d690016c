#pragma once

#include <QString>
#include <QStringList>

namespace clavora::engine::keys {

// Every persistent value is a text item under one of these keys; stored files of other
// installations use the same names, so they never change.
inline const QString vaultData = QStringLiteral("pw_vault_data");
inline const QString vaultSalt = QStringLiteral("pw_vault_salt");
inline const QString vaultIv = QStringLiteral("pw_vault_iv");
inline const QString recoveryData = QStringLiteral("pw_vault_rec_data");
inline const QString recoverySalt = QStringLiteral("pw_vault_rec_salt");
inline const QString recoveryIv = QStringLiteral("pw_vault_rec_iv");
inline const QString recoveryQuestions = QStringLiteral("pw_vault_rec_questions");
inline const QString masterSecret = QStringLiteral("pw_vault_master_secret");
inline const QString masterSecretIv = QStringLiteral("pw_vault_master_secret_iv");
inline const QString pinSalt = QStringLiteral("pw_vault_pin_salt");
inline const QString pinHash = QStringLiteral("pw_vault_pin_hash");

// Local storage keeps the vault item in pieces: chunkPrefix + index, and the number of pieces
// under chunkCount. The count key starts with the piece prefix, so one sweep removes both.
inline const QString chunkPrefix = QStringLiteral("pw_vault_data_chunk_");
inline const QString chunkCount = QStringLiteral("pw_vault_data_chunk_count");

// The eleven item keys: vault, recovery, master secret, security code.
const QStringList& allVaultKeys();

} // namespace clavora::engine::keys

namespace clavora::engine {
using keys::allVaultKeys;
} // namespace clavora::engine
