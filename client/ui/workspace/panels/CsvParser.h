#pragma once

#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <QStringView>
#include <functional>

namespace clavora::ui {

// The delimiter of a password export: the most frequent of ",", ";" and tab in the first line
// (up to the first LF, a CR just before it excluded), quoted or not; a tie goes to the earlier of
// comma, semicolon, tab, so a line with none of them gives the comma.
QChar csvDelimiter(QStringView text);

// Receives each kept row of a parse, in file order; the row is valid only during the call.
// Returning false ends the parse there.
using CsvRowHandler = std::function<bool(const QStringList& row)>;

// Splits the text into rows of fields in one pass, handing each row on as soon as it ends, so
// that no list of every row is ever held. The rules are those of parseCsv().
void forEachCsvRow(QStringView text, const CsvRowHandler& handle);
// The same over UTF-8 bytes as a file holds them, decoding each field on its own: the rows of
// forEachCsvRow(decodeUtf8KeepBom(utf8)) (a leading EF BB BF is the dropped U+FEFF, malformed
// sequences become U+FFFD), without ever holding the whole text as UTF-16, twice its bytes.
void forEachCsvRow(QByteArrayView utf8, const CsvRowHandler& handle);

// Splits the text into rows of fields in one pass. A leading U+FEFF is dropped. A quotation mark
// anywhere toggles quoting ("" inside quotes is one mark); LF, CR and CRLF end a row outside
// quotes; a quote never closed runs to the end of the text. Rows whose fields are all blank once
// trimmed are dropped. Never fails and never trims a field.
QList<QStringList> parseCsv(QStringView text);

} // namespace clavora::ui
