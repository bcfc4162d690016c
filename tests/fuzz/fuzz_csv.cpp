// The CSV parser and row mapper: any text parses and maps, every row keeps its field count
// above zero, and each mapped entry is a record with the seven members in order. The input's
// bytes parsed as UTF-8 as they are give the same rows and entries as their decoded text.

#include "CsvImport.h"
#include "CsvParser.h"
#include "FuzzSupport.h"
#include "text/Utf8.h"

using namespace clavora::ui;
using clavora::engine::Json;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::setUpQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = clavora::engine::decodeUtf8KeepBom(bytes);
    const QChar delimiter = csvDelimiter(text);
    FUZZ_CHECK(delimiter == u',' || delimiter == u';' || delimiter == u'\t');
    const QList<QStringList> rows = parseCsv(text);
    for (const QStringList& row : rows)
        FUZZ_CHECK(!row.isEmpty());

    int ids = 0;
    const CsvImportStamp stamp{1700000000000, QStringLiteral("15/12/2026"),
                               [&ids] { return QString::number(++ids); }};
    const Json entries = mapCsvRows(rows, stamp);
    FUZZ_CHECK(entries.is_array());
    FUZZ_CHECK(entries.size() < size_t(std::max<qsizetype>(rows.size(), 1)));
    static const char* const members[] = {"id",    "site",      "username", "password",
                                          "notes", "createdAt", "updatedAt"};
    for (const Json& entry : entries) {
        FUZZ_CHECK(entry.is_object() && entry.size() == 7);
        size_t i = 0;
        for (const auto& [name, value] : entry.items())
            FUZZ_CHECK(name == members[i++]);
        FUZZ_CHECK(!entry["password"].get_ref<const std::string&>().empty());
    }
    ids = 0;
    FUZZ_CHECK(importCsvText(text, stamp) == entries);

    QList<QStringList> byteRows;
    forEachCsvRow(bytes, [&byteRows](const QStringList& row) {
        byteRows.append(row);
        return true;
    });
    FUZZ_CHECK(byteRows == rows);
    ids = 0;
    FUZZ_CHECK(importCsvUtf8(bytes, stamp).takeJson() == entries);
    return 0;
}
