#include "EngineLogging.h"
#include "storage/RedundantStore.h"
#include "storage/StorageKeys.h"

#include <QMap>
#include <QStringList>
#include <algorithm>

namespace clavora::engine {

RedundantStore::LocalWrite RedundantStore::saveLocalItem(const QString& key, const QString& value)
{
    if (key == keys::vaultData)
        return saveVaultPieces(value) ? LocalWrite::Stored : LocalWrite::Failed;

    const bool tooLong = value.size() > localItemLimit;
    const Result<void> written = tooLong ? m_local->removeItem(key) : m_local->setItem(key, value);
    if (written)
        return tooLong ? LocalWrite::Dropped : LocalWrite::Stored;

    qCWarning(lcStorage).noquote()
        << "Sauvegarde localStorage impossible." << written.error().message;
    // Never leave the previous value behind a failed write.
    (void)m_local->removeItem(key);
    return LocalWrite::Failed;
}

bool RedundantStore::saveVaultPieces(const QString& value)
{
    clearVaultPieces();
    const qsizetype count = std::max<qsizetype>(1, (value.size() + pieceLength - 1) / pieceLength);
    Result<void> written;
    // A multi-megabyte item that cannot fit would otherwise be written piece by piece up to
    // the quota and then removed again, for the same outcome.
    if (const auto room = m_local->freeBytes()) {
        const QString countText = QString::number(count);
        qint64 needed = 2 * (qint64(keys::chunkCount.size()) + countText.size() + value.size());
        for (qsizetype i = 0; i < count; ++i)
            needed += 2 * (qint64(keys::chunkPrefix.size()) + QString::number(i).size());
        if (needed > *room)
            written = failure(QStringLiteral("Quota du stockage local insuffisant (%1 octets "
                                             "requis, %2 libres)")
                                  .arg(needed)
                                  .arg(*room));
    }
    for (qsizetype i = 0; i < count && written; ++i)
        written = m_local->setItem(keys::chunkPrefix + QString::number(i),
                                   value.mid(i * pieceLength, pieceLength));
    // The count goes last: a reader never finds a count naming pieces not yet written.
    if (written)
        written = m_local->setItem(keys::chunkCount, QString::number(count));
    if (written)
        return true;

    qCCritical(lcStorage).noquote()
        << "Sauvegarde locale en morceaux impossible." << written.error().message;
    clearVaultPieces();
    return false;
}

bool RedundantStore::clearVaultPieces()
{
    bool complete = true;
    auto note = [&complete](const Error& error) {
        qCWarning(lcStorage).noquote() << "Chunk cleanup failed" << error.message;
        complete = false;
    };
    // From the last index down, so that removals do not shift the keys still to visit.
    if (auto length = m_local->length(); !length) {
        note(length.error());
    } else {
        for (qsizetype i = length.value() - 1; i >= 0; --i) {
            auto key = m_local->key(i);
            if (!key) {
                note(key.error());
            } else if (key.value() && key.value()->startsWith(keys::chunkPrefix)) {
                if (auto removed = m_local->removeItem(*key.value()); !removed)
                    note(removed.error());
            }
        }
    }
    for (const QString& key : {keys::chunkCount, keys::vaultData}) {
        if (auto removed = m_local->removeItem(key); !removed)
            note(removed.error());
    }
    return complete;
}

namespace {

// The pieces named by a count, in index order; only the first non-empty one when firstOnly.
// A read that fails sets `failed`, when given, and yields none.
std::optional<QString> collectPieces(LocalStorage& local, bool firstOnly, bool* failed = nullptr)
{
    const auto fail = [failed] {
        if (failed)
            *failed = true;
        return std::nullopt;
    };
    auto countText = local.getItem(keys::chunkCount);
    if (!countText)
        return fail();
    if (!countText.value() || countText.value()->isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const qlonglong count = countText.value()->trimmed().toLongLong(&isNumber);
    if (!isNumber || count <= 0)
        return std::nullopt;
    auto length = local.length();
    if (!length)
        return fail();

    QStringList pieces;
    auto take = [&](const QString& key) {
        auto piece = local.getItem(key);
        if (!piece)
            return false;
        if (piece.value() && !piece.value()->isEmpty())
            pieces.append(*piece.value());
        return true;
    };
    if (count <= length.value()) {
        for (qlonglong i = 0; i < count && !(firstOnly && !pieces.isEmpty()); ++i) {
            if (!take(keys::chunkPrefix + QString::number(i)))
                return fail();
        }
    } else {
        // A count beyond the number of keys (damaged) names mostly missing pieces: visit the
        // keys present instead of probing every index up to it.
        QMap<qlonglong, QString> present;
        for (qsizetype i = 0; i < length.value(); ++i) {
            auto key = local.key(i);
            if (!key)
                return fail();
            if (!key.value() || !key.value()->startsWith(keys::chunkPrefix))
                continue;
            const QString suffix = key.value()->mid(keys::chunkPrefix.size());
            bool isIndex = false;
            const qlonglong index = suffix.toLongLong(&isIndex);
            if (isIndex && index >= 0 && index < count && QString::number(index) == suffix)
                present.insert(index, *key.value());
        }
        for (const QString& key : std::as_const(present)) {
            if (firstOnly && !pieces.isEmpty())
                break;
            if (!take(key))
                return fail();
        }
    }
    if (pieces.isEmpty())
        return std::nullopt;
    return firstOnly ? pieces.first() : pieces.join(QString());
}

} // namespace

std::optional<QString> RedundantStore::readVaultPieces(bool* failed)
{
    return collectPieces(*m_local, false, failed);
}

bool RedundantStore::vaultPiecesPresent()
{
    return collectPieces(*m_local, true).has_value();
}

} // namespace clavora::engine
