#pragma once

#include <QByteArray>
#include <QString>

namespace clavora::engine {

// The 32-byte SHA-256 digest.
QByteArray sha256(QByteArrayView bytes);
// Base64 of the SHA-256 digest of the text's UTF-8 bytes (unpaired surrogates as U+FFFD).
QString digestText(QStringView text);

} // namespace clavora::engine
