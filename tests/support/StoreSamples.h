#pragma once

// Values and reads that the tests of the redundant store share.

#include "storage/RedundantStore.h"
#include "storage/StorageKeys.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace fakes {

// The local-storage key of a piece of the vault item.
inline QString pieceKey(int index)
{
    return clavora::engine::keys::chunkPrefix + QString::number(index);
}

// A Base64-like text of the given length whose pieces differ from one another.
inline QString sampleText(qsizetype length, char16_t salt = u'a')
{
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    QString text(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        text[i] = alphabet.at((i / 997 + i + salt) % alphabet.size());
    return text;
}

// The value a store under test reads back, failing the test when the read fails.
inline std::optional<QString> readBack(clavora::engine::RedundantStore& store, const QString& key)
{
    auto read = store.readItem(key);
    if (!read) {
        qWarning("read of %s failed: %s", qPrintable(key), qPrintable(read.error().message));
        return QStringLiteral("<read failed>");
    }
    return read.value();
}

} // namespace fakes
