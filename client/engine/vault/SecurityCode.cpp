/*
 * Keeps the vault's four-digit code as a salt and a digest, never as the code itself. Checking a
 * code reads both items back, digests the given code with the stored salt and compares the two
 * digests.
 */
#include "SecurityCode.h"

#include "crypto/CipherEnvelope.h"
#include "crypto/Sha256.h"
#include "storage/StorageKeys.h"

namespace clavora::engine {

namespace {
// Four characters and the closing zero make a size of 5.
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
    // Compared by range because QChar::isDigit() would also accept digits of other scripts.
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

namespace {

// The salt and the digest, read as one record; none unless both are present and non-empty.
Result<std::optional<QStringList>> readCodeRecord(RedundantStore& store)
{
    // The order of the keys matters: verifySecurityCode() takes the salt at index 0 and the digest
    // at index 1.
    auto found = store.readItems({keys::pinSalt, keys::pinHash});
    if (!found)
        return found.error();
    QStringList record;
    for (const std::optional<QString>& item : found.value()) {
        if (!item || item->isEmpty())
            return std::optional<QStringList>();
        record.append(*item);
    }
    return std::optional<QStringList>(std::move(record));
}

} // namespace

Result<bool> hasSecurityCode(RedundantStore& store)
{
    auto record = readCodeRecord(store);
    if (!record)
        return record.error();
    return record.value().has_value();
}

Result<bool> verifySecurityCode(RedundantStore& store, QStringView code)
{
    auto record = readCodeRecord(store);
    if (!record)
        return record.error();
    // A vault without a full record answers false, while a failed read stays an error.
    if (!record.value())
        return false;
    return codeDigest(record.value()->at(0), code) == record.value()->at(1);
}

} // namespace clavora::engine
