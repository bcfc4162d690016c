#include "CsvParser.h"

#include "text/TextServices.h"
#include "vault/SecretText.h"

namespace clavora::ui {

namespace {

bool isBlank(const QString& field)
{
    // Every trimmable character is a single UTF-16 unit.
    for (QChar ch : field) {
        if (!engine::isTrimmable(ch.unicode()))
            return false;
    }
    return true;
}

} // namespace

QChar csvDelimiter(QStringView text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text = text.sliced(1);
    qsizetype lineEnd = text.indexOf(u'\n');
    if (lineEnd < 0)
        lineEnd = text.size();
    else if (lineEnd > 0 && text[lineEnd - 1] == u'\r')
        --lineEnd;
    qsizetype commas = 0;
    qsizetype semicolons = 0;
    qsizetype tabs = 0;
    for (QChar ch : text.first(lineEnd)) {
        commas += ch == u',';
        semicolons += ch == u';';
        tabs += ch == u'\t';
    }
    if (commas >= semicolons && commas >= tabs)
        return u',';
    return semicolons >= tabs ? u';' : u'\t';
}

void forEachCsvRow(QStringView text, const CsvRowHandler& handle)
{
    if (text.startsWith(QChar(0xFEFF)))
        text = text.sliced(1);
    const char16_t delimiter = csvDelimiter(text).unicode();

    // One row at a time: the list keeps its room between rows, so millions of short rows cost
    // no more than the longest one.
    QStringList row;
    QString field;
    bool inQuotes = false;
    bool stopped = false;
    // Plain characters are copied in runs rather than one by one.
    qsizetype runStart = 0;
    const qsizetype size = text.size();
    const char16_t* data = text.utf16();

    const auto endField = [&] {
        row.append(std::move(field));
        field = QString();
    };
    const auto endRow = [&] {
        endField();
        bool keep = false;
        for (const QString& f : row)
            keep = keep || !isBlank(f);
        if (keep)
            stopped = !handle(row);
        // Every cell may be a password in clear.
        for (QString& cell : row)
            engine::wipe(cell);
        row.clear();
    };

    for (qsizetype i = 0; i < size && !stopped; ++i) {
        const char16_t c = data[i];
        if (c != u'"' && (inQuotes || (c != delimiter && c != u'\n' && c != u'\r')))
            continue;
        field.append(QStringView(data + runStart, i - runStart));
        if (c == u'"') {
            if (inQuotes && i + 1 < size && data[i + 1] == u'"') {
                field.append(u'"');
                ++i;
            } else {
                inQuotes = !inQuotes;
            }
        } else if (c == delimiter) {
            endField();
        } else {
            if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n')
                ++i;
            endRow();
        }
        runStart = i + 1;
    }
    if (stopped)
        return;
    field.append(QStringView(data + runStart, size - runStart));
    endRow();
}

QList<QStringList> parseCsv(QStringView text)
{
    QList<QStringList> rows;
    forEachCsvRow(text, [&rows](const QStringList& row) {
        rows.append(row);
        return true;
    });
    return rows;
}

} // namespace clavora::ui
