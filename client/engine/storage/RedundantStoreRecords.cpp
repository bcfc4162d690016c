/*
 * Converts the vault, recovery and master secret records to and from lists of keyed items. Reading
 * goes through readAllNonEmpty, so a record is either complete or reported as absent, while a
 * storage error stays an error. Writing builds the item list first and hands it to writeItems in a
 * single call.
 */
#include "storage/RedundantStore.h"
#include "storage/StorageKeys.h"
#include "text/Json.h"

namespace clavora::engine {

namespace {

// Reads every key in order; none when one of them is absent or empty.
Result<std::optional<QStringList>> readAllNonEmpty(RedundantStore& store, const QStringList& keys)
{
    auto found = store.readItems(keys);
    if (!found)
        return found.error();
    QStringList values;
    bool complete = true;
    for (const std::optional<QString>& item : found.value()) {
        if (!item || item->isEmpty())
            complete = false;
        else
            values.append(*item);
    }
    // Skipped items shift the later ones: with three keys and the second empty, values holds two
    // strings and values[1] belongs to the third key. Returning none here guarantees callers that
    // v[i] matches keys[i].
    if (!complete)
        return std::optional<QStringList>();
    return std::optional<QStringList>(std::move(values));
}

QString compactJson(const Json& value)
{
    return QString::fromStdString(toCompactJson(value));
}

} // namespace

Result<std::optional<VaultRecord>> RedundantStore::readVaultRecord()
{
    // The key order decides which index feeds which field of the record below, so change both
    // together.
    auto values = readAllNonEmpty(*this, {keys::vaultData, keys::vaultSalt, keys::vaultIv});
    if (!values)
        return values.error();
    if (!values.value())
        return std::optional<VaultRecord>();
    const QStringList& v = *values.value();
    return std::optional<VaultRecord>(VaultRecord{v[0], v[1], v[2]});
}

Result<std::optional<RecoveryRecord>> RedundantStore::readRecoveryRecord()
{
    auto values = readAllNonEmpty(
        *this, {keys::recoveryData, keys::recoverySalt, keys::recoveryIv, keys::recoveryQuestions});
    if (!values)
        return values.error();
    if (!values.value())
        return std::optional<RecoveryRecord>();
    const QStringList& v = *values.value();
    // Must outlive the parse, since the string_view points into this buffer without owning it.
    const QByteArray questionsText = v[3].toUtf8();
    auto questions = parseJson(
        std::string_view(questionsText.constData(), static_cast<size_t>(questionsText.size())));
    // Questions that do not parse make the whole recovery record count as absent, not as a storage
    // error.
    if (!questions)
        return std::optional<RecoveryRecord>();
    return std::optional<RecoveryRecord>(RecoveryRecord{v[0], v[1], v[2], std::move(*questions)});
}

Result<std::optional<MasterSecretRecord>> RedundantStore::readMasterSecret()
{
    auto values = readAllNonEmpty(*this, {keys::masterSecret, keys::masterSecretIv});
    if (!values)
        return values.error();
    if (!values.value())
        return std::optional<MasterSecretRecord>();
    const QStringList& v = *values.value();
    return std::optional<MasterSecretRecord>(MasterSecretRecord{v[0], v[1]});
}

QList<StoredItem> RedundantStore::vaultRecordItems(const VaultRecord& record)
{
    // The vault data stays last: recoverFrom looks for a digest only on the last entry of an undo
    // record, which it treats as the last item of the write.
    return {{keys::vaultSalt, record.salt},
            {keys::vaultIv, record.iv},
            {keys::vaultData, record.encryptedData}};
}

QList<StoredItem> RedundantStore::recoveryRecordItems(const RecoveryRecord& record)
{
    // Questions are stored as compact JSON text, the form readRecoveryRecord parses back.
    return {{keys::recoveryData, record.encryptedData},
            {keys::recoverySalt, record.salt},
            {keys::recoveryIv, record.iv},
            {keys::recoveryQuestions, compactJson(record.questions)}};
}

QList<StoredItem> RedundantStore::masterSecretItems(const MasterSecretRecord& record)
{
    return {{keys::masterSecret, record.encryptedPassword}, {keys::masterSecretIv, record.iv}};
}

Result<void> RedundantStore::writeVaultRecord(const VaultRecord& record)
{
    return writeItems(vaultRecordItems(record));
}

Result<void> RedundantStore::writeRecoveryRecord(const RecoveryRecord& record)
{
    return writeItems(recoveryRecordItems(record));
}

Result<void> RedundantStore::writeMasterSecret(const MasterSecretRecord& record)
{
    return writeItems(masterSecretItems(record));
}

} // namespace clavora::engine
