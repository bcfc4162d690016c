#include "CsvParser.h"

#include "text/TextServices.h"
#include "text/Utf8.h"
#include "vault/SecretText.h"

#include <cstring>
#include <utility>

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

// A field as it is gathered, in the code units of the text being parsed.
class Utf16Field {
public:
    void append(const char16_t* units, qsizetype count)
    {
        m_text.append(QStringView(units, count));
    }
    void append(char16_t unit) { m_text.append(QChar(unit)); }
    QString take() { return std::exchange(m_text, QString()); }

private:
    QString m_text;
};

// A field's bytes are decoded a run at a time, each run being bytes that lie side by side in
// the text. Every byte that steers the parse is ASCII and no byte of a longer sequence is, so
// this gives what decoding the whole text first would, malformed sequences included; joining
// the bytes across a dropped quotation mark first would not.
class Utf8Field {
public:
    void append(const char* bytes, qsizetype count)
    {
        if (count == 0)
            return;
        QString run = engine::decodeUtf8KeepBom(QByteArrayView(bytes, count));
        if (m_text.isEmpty()) {
            m_text = std::move(run);
            return;
        }
        m_text.append(run);
        // A field may be a password in clear.
        engine::wipe(run);
    }
    void append(char byte) { m_text.append(QLatin1Char(byte)); }
    QString take() { return std::exchange(m_text, QString()); }

private:
    QString m_text;
};

template <typename Unit> constexpr Unit unit(char ascii)
{
    return Unit(ascii);
}

template <typename Unit> bool startsWithByteOrderMark(const Unit* data, qsizetype size)
{
    if constexpr (sizeof(Unit) == 2)
        return size >= 1 && data[0] == 0xFEFF;
    else
        return size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0;
}

template <typename Unit> qsizetype byteOrderMarkLength()
{
    return sizeof(Unit) == 2 ? 1 : 3;
}

template <typename Unit> char delimiterOf(const Unit* data, qsizetype size)
{
    if (startsWithByteOrderMark(data, size)) {
        data += byteOrderMarkLength<Unit>();
        size -= byteOrderMarkLength<Unit>();
    }
    qsizetype lineEnd = 0;
    while (lineEnd < size && data[lineEnd] != unit<Unit>('\n'))
        ++lineEnd;
    if (lineEnd < size && lineEnd > 0 && data[lineEnd - 1] == unit<Unit>('\r'))
        --lineEnd;
    qsizetype commas = 0;
    qsizetype semicolons = 0;
    qsizetype tabs = 0;
    for (qsizetype i = 0; i < lineEnd; ++i) {
        commas += data[i] == unit<Unit>(',');
        semicolons += data[i] == unit<Unit>(';');
        tabs += data[i] == unit<Unit>('\t');
    }
    if (commas >= semicolons && commas >= tabs)
        return ',';
    return semicolons >= tabs ? ';' : '\t';
}

template <typename Unit, typename Field>
void splitRows(const Unit* data, qsizetype size, const CsvRowHandler& handle)
{
    if (startsWithByteOrderMark(data, size)) {
        data += byteOrderMarkLength<Unit>();
        size -= byteOrderMarkLength<Unit>();
    }
    const Unit delimiter = unit<Unit>(delimiterOf(data, size));
    const Unit quote = unit<Unit>('"');
    const Unit lineFeed = unit<Unit>('\n');
    const Unit carriageReturn = unit<Unit>('\r');

    // One row at a time: the list keeps its room between rows, so millions of short rows cost
    // no more than the longest one.
    QStringList row;
    Field field;
    bool inQuotes = false;
    bool stopped = false;
    // Plain characters are copied in runs rather than one by one.
    qsizetype runStart = 0;

    const auto endField = [&] { row.append(field.take()); };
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
        const Unit c = data[i];
        if (c != quote && (inQuotes || (c != delimiter && c != lineFeed && c != carriageReturn)))
            continue;
        field.append(data + runStart, i - runStart);
        if (c == quote) {
            if (inQuotes && i + 1 < size && data[i + 1] == quote) {
                field.append(quote);
                ++i;
            } else {
                inQuotes = !inQuotes;
            }
        } else if (c == delimiter) {
            endField();
        } else {
            if (c == carriageReturn && i + 1 < size && data[i + 1] == lineFeed)
                ++i;
            endRow();
        }
        runStart = i + 1;
    }
    if (stopped)
        return;
    field.append(data + runStart, size - runStart);
    endRow();
}

} // namespace

QChar csvDelimiter(QStringView text)
{
    return QChar(char16_t(delimiterOf(text.utf16(), text.size())));
}

void forEachCsvRow(QStringView text, const CsvRowHandler& handle)
{
    splitRows<char16_t, Utf16Field>(text.utf16(), text.size(), handle);
}

void forEachCsvRow(QByteArrayView utf8, const CsvRowHandler& handle)
{
    splitRows<char, Utf8Field>(utf8.data(), utf8.size(), handle);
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
