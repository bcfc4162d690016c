/*
 * Builds the list of vault item keys on the first call and returns that same list by reference
 * afterwards.
 */
#include "storage/StorageKeys.h"

namespace clavora::engine::keys {

const QStringList& allVaultKeys()
{
    static const QStringList keys{
        vaultData,         vaultSalt,    vaultIv,        recoveryData, recoverySalt, recoveryIv,
        recoveryQuestions, masterSecret, masterSecretIv, pinSalt,      pinHash};
    return keys;
}

} // namespace clavora::engine::keys
