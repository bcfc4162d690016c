#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace clavora::engine {

// RFC 4648 Base64, standard alphabet, padded with "=".
QString toBase64(QByteArrayView bytes);
// The same text as ASCII bytes, for callers that write it straight into UTF-8 (the big
// document texts) without a round trip through UTF-16.
std::string toBase64Ascii(QByteArrayView bytes);

// Forgiving decode: ASCII white space (tab, LF, FF, CR, space) is ignored anywhere; when the
// remaining length is a multiple of 4, one or two final "=" may end it; padding may be missing;
// bits left over at the end are dropped. nullopt for any other character, for a remaining length
// of 1 modulo 4, and for "=" anywhere else.
std::optional<QByteArray> fromBase64(QStringView text);
std::optional<QByteArray> fromBase64(std::string_view text);

} // namespace clavora::engine
