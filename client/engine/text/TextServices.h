#pragma once

#include <QString>

namespace clavora::engine {

// The white space that trimming removes: U+0009-U+000D, U+0020, U+00A0, U+1680, U+2000-U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000, U+FEFF.
bool isTrimmable(char32_t c);
// `text` without leading and trailing trimmable characters; inner ones stay.
QString trimWhitespace(QStringView text);
// The same part of `text`, as a view: no copy is made (answers are secrets).
QStringView trimmedView(QStringView text);

// Unicode default full lower-case mapping, independent of the user's locale, with its context
// rules (a final capital sigma becomes ς): "İ" gives "i̇", "ß" stays.
QString toLowerDefault(QStringView text);
// Unicode canonical decomposition (NFD).
QString toNfd(QStringView text);
// `text` without any U+0300..U+036F.
QString removeCombiningDiacriticalMarks(QStringView text);

} // namespace clavora::engine
