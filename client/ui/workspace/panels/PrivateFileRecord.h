#pragma once

#include "text/Json.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>
#include <variant>

namespace clavora::ui {

// The largest private file the vault takes, in bytes; a file of exactly this size is accepted.
inline constexpr qint64 kPrivateFileLimit = 1048576;

QString privateFileTooLargeMessage();
QString privateFileDeleteQuestion();

// The media type a browser gives a chosen file: looked up from the file's name only (never its
// content); "application/octet-stream" when the name says nothing.
QString mediaTypeForFileName(const QString& fileName);

// "data:{type};base64,{content}".
QString dataUrlOf(const QString& mediaType, QByteArrayView content);
// The bytes a data URL carries (Base64 or percent-encoded); nullopt when it is not one.
std::optional<QByteArray> dataUrlContent(QStringView dataUrl);

// A stored file record with id, name, type, size, dataUrl, createdAt in that order.
engine::Json buildPrivateFileRecord(const QString& fileName, const QByteArray& content,
                                    qint64 nowMs, const QString& id);

// A text member of a stored file record; empty when the record or the member is missing or the
// record is not an object (records may come from a backup made elsewhere).
QString fileRecordText(const engine::Json& file, const char* member);

// The outcome of reading a chosen file for the vault.
struct PrivateFileTooLarge {};
struct PrivateFileUnreadable {};
using PrivateFileReadResult =
    std::variant<engine::Json, PrivateFileTooLarge, PrivateFileUnreadable>;

// Reads the file at `path` and builds its record with a fresh id and the current time. A file
// over the limit is refused before anything is read. Safe to run off the GUI thread.
PrivateFileReadResult readPrivateFile(const QString& path);

// "{k} Ko • {when}": k the size in KiB rounded to the nearest whole number (a half rounds up),
// `when` the creation time as local date and time in the locale's numeric form; "{k} Ko" alone
// for a time outside any calendar date (beyond ±8.64e15 ms).
QString privateFileDetails(qint64 size, qint64 createdAtMs,
                           const QLocale& locale = QLocale::system());
// The locale's numeric date form with the year in full.
QString numericDateFormat(const QLocale& locale);
// The locale's numeric date and time with the year in full and seconds shown.
QString numericDateTime(const QDateTime& when, const QLocale& locale);

// The longest file name, in bytes of UTF-8, that common file systems take.
inline constexpr qsizetype kFileNameBytes = 255;

// The name a stored file is offered under for download. Stored names may come from a backup made
// elsewhere, so anything that would lead the save out of the chosen folder or disguise the file
// is neutralised: path separators become "_"; control characters, bidirectional controls
// (U+202A..U+202E, U+2066..U+2069) and the characters Windows forbids (<>:"|?*) go; a reserved
// device name (CON, NUL, COM1...) before the first dot becomes "fichier", and so does a name left
// empty, "." or ".."; a name over 255 bytes is shortened before its extension. An ordinary name
// is kept exactly.
QString downloadFileName(QStringView storedName);

} // namespace clavora::ui
