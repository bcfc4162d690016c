#pragma once

#include <QByteArray>
#include <QString>

namespace clavora::engine {

// The 32-byte SHA-256 digest.
QByteArray sha256(QByteArrayView bytes);
// Base64 of the SHA-256 digest of the text's UTF-8 bytes (unpaired surrogates as U+FFFD).
QString digestText(QStringView text);
// The SHA-256 digest of the text's UTF-8 bytes (unpaired surrogates as U+FFFD), encoded a slice
// at a time: for large texts that are no secret, which it does not copy whole.
QByteArray sha256OfUtf8(QStringView text);

} // namespace clavora::engine
