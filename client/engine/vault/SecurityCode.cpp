#include "SecurityCode.h"

#include "crypto/CipherEnvelope.h"
#include "crypto/Sha256.h"
#include "storage/StorageKeys.h"

namespace clavora::engine {

namespace {
static_assert(sizeof(CLAVORA_INITIAL_SECURITY_CODE) == 5, "the initial code has four characters");

QString codeDigest(QStringView salt, QStringView code)
{
    return digestText(salt.toString() + QLatin1Char(':') + code.toString());
}
} // namespace

QString initialSecurityCode()
{
    return QStringLiteral(CLAVORA_INITIAL_SECURITY_CODE);
}

bool isWellFormedSecurityCode(QStringView code)
{
    if (code.size() != 4)
        return false;
    for (const QChar c : code) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    }
    return true;
}

QList<StoredItem> securityCodeItems(QStringView code)
{
    const QString salt = newSalt();
    return {StoredItem{keys::pinSalt, salt}, StoredItem{keys::pinHash, codeDigest(salt, code)}};
}

Result<bool> hasSecurityCode(RedundantStore& store)
{
    auto salt = store.readItem(keys::pinSalt);
    if (!salt)
        return salt.error();
    if (!salt.value() || salt.value()->isEmpty())
        return false;
    auto hash = store.readItem(keys::pinHash);
    if (!hash)
        return hash.error();
    return hash.value() && !hash.value()->isEmpty();
}

Result<bool> verifySecurityCode(RedundantStore& store, QStringView code)
{
    auto salt = store.readItem(keys::pinSalt);
    if (!salt)
        return salt.error();
    auto hash = store.readItem(keys::pinHash);
    if (!hash)
        return hash.error();
    if (!salt.value() || salt.value()->isEmpty() || !hash.value() || hash.value()->isEmpty())
        return false;
    return codeDigest(*salt.value(), code) == *hash.value();
}

} // namespace clavora::engine
