#pragma once

#include <QByteArray>
#include <QString>

namespace clavora::engine {

// UTF-16 -> UTF-8; an unpaired surrogate becomes U+FFFD (EF BF BD).
QByteArray encodeUtf8(QStringView text);
// The number of bytes encodeUtf8 yields for `text`.
qsizetype utf8Length(QStringView text);
// Writes the bytes of encodeUtf8(text) to `out`, which must hold utf8Length(text) bytes; yields
// that count. Lets a caller encode a secret straight into a buffer it wipes.
qsizetype encodeUtf8Into(QStringView text, char* out);

// UTF-8 decode as on the web: one leading byte-order mark (EF BB BF) is dropped and each
// malformed sequence becomes U+FFFD, one per maximal subpart of a valid sequence.
QString decodeUtf8(QByteArrayView bytes);
// The same without the byte-order mark rule: a leading EF BB BF stays U+FEFF. For bytes that are
// a text value already (a JSON string), not the start of a file.
QString decodeUtf8KeepBom(QByteArrayView bytes);

} // namespace clavora::engine
