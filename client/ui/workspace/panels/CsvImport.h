#pragma once

#include "CsvEntries.h"
#include "text/Json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace clavora::ui {

// A header field reduced for comparison: trimmed, lower-cased without regard to locale,
// decomposed (NFD), without U+0300..U+036F, then only a-z and 0-9 kept:
// "Nom d'utilisateur" gives "nomdutilisateur".
QString normaliseCsvHeader(QStringView field);

// The column of each role: the leftmost header whose normalised name is one of the role's
// names; -1 when none.
struct CsvColumns {
    qsizetype name = -1;
    qsizetype url = -1;
    qsizetype user = -1;
    qsizetype password = -1;
    qsizetype notes = -1;
};
CsvColumns findCsvColumns(const QStringList& header);

// The site of an imported row from its trimmed name and URL fields: the name when there is one;
// else the URL's host name without one leading "www." when the URL parses as an absolute URL, or
// the URL field itself when it does not; "Site inconnu" when that leaves nothing.
QString csvSite(QStringView name, QStringView url);

// What an import stamps on its entries; the production values come from makeCsvImportStamp().
struct CsvImportStamp {
    qint64 nowMs = 0;
    // Today's date as the system locale writes it in numbers, for the default note.
    QString date;
    std::function<QString()> newId;
};
CsvImportStamp makeCsvImportStamp();

// Maps rows to entries one at a time as a parse hands them on: the first row is the header.
class CsvRowMapper {
public:
    explicit CsvRowMapper(const CsvImportStamp& stamp);
    // Takes the next row; false when no later row can give an entry (no password column).
    bool add(const QStringList& row);
    // The entries so far, compact until the import is confirmed; the mapper is left empty.
    CsvEntries takeCompact() { return std::move(m_entries); }
    engine::Json takeEntries() { return m_entries.takeJson(); }

private:
    const CsvImportStamp& m_stamp;
    engine::Json m_defaultNote;
    std::optional<CsvColumns> m_columns;
    CsvEntries m_entries;
};

// The new entries of the rows (the first one is the header), in file order: each a record with
// id, site, username, password, notes, createdAt, updatedAt in that order. Rows whose trimmed
// password is empty are skipped; no password column, or no row after the header, gives none.
engine::Json mapCsvRows(const QList<QStringList>& rows, const CsvImportStamp& stamp);

// Parse and map in one step: the entries a chosen file's text gives.
engine::Json importCsvText(QStringView text, const CsvImportStamp& stamp);
// The same from the text as UTF-8 (TextFileReader::readUtf8), the entries kept compact: what an
// import holds until the user confirms it.
CsvEntries importCsvUtf8(QByteArrayView utf8, const CsvImportStamp& stamp);

// The import's texts.
QString csvNoEntriesMessage();
QString csvConfirmationMessage(qsizetype count);
QString csvImportedMessage(qsizetype count);
QString csvSaveFailedMessage();

} // namespace clavora::ui
