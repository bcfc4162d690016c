/*
 * Turns the rows of a password export into vault entries. Rows reach a CsvRowMapper one at a time:
 * the first gives the column of each role, and each later row with a password becomes a JSON
 * record stored as compact text in a CsvEntries. importCsvUtf8 hands that compact form on, while
 * importCsvText and mapCsvRows expand it to JSON values. The mapper keeps only a reference to the
 * stamp, so the stamp must outlive it.
 */
#include "CsvImport.h"

#include "CsvParser.h"
#include "PrivateFileRecord.h"
#include "crypto/Uuid.h"
#include "text/TextServices.h"
#include "text/UrlHostName.h"
#include "vault/SecretText.h"

#include <QDateTime>
#include <QLocale>
#include <array>
#include <string_view>

namespace clavora::ui {

namespace {

// The comparison is exact, so the name must already be normalised and a candidate can match only
// if it is spelled in a-z and 0-9.
bool isOneOf(const QString& name, std::initializer_list<std::u16string_view> candidates)
{
    for (std::u16string_view candidate : candidates) {
        if (QStringView(candidate) == name)
            return true;
    }
    return false;
}

// A role that already holds a column is no longer negative, so later matches leave it alone: with
// "url" in column 0 and "website" in column 3, the URL role stays 0.
void takeLeftmost(qsizetype& role, qsizetype column, bool matches)
{
    if (matches && role < 0)
        role = column;
}

// A role without a column (-1) and a row shorter than the header both read as an empty field, so
// callers need no bounds check.
QString field(const QStringList& row, qsizetype column)
{
    if (column < 0 || column >= row.size())
        return QString();
    return engine::trimWhitespace(row[column]);
}

} // namespace

QString normaliseCsvHeader(QStringView field)
{
    // Decomposing before the marks are removed is what saves accented letters: "é" becomes "e"
    // plus a mark and stays as "e", where the filter below would otherwise drop it whole.
    const QString folded = engine::removeCombiningDiacriticalMarks(
        engine::toNfd(engine::toLowerDefault(engine::trimWhitespace(field))));
    QString kept;
    kept.reserve(folded.size());
    for (QChar ch : folded) {
        const char16_t c = ch.unicode();
        // Separators go too, so "login_uri" is compared as "loginuri".
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            kept.append(ch);
    }
    return kept;
}

CsvColumns findCsvColumns(const QStringList& header)
{
    CsvColumns columns;
    for (qsizetype i = 0; i < header.size(); ++i) {
        const QString name = normaliseCsvHeader(header[i]);
        // No name stands in two lists, so a header can fill one role at most.
        takeLeftmost(columns.name, i, isOneOf(name, {u"name", u"nom", u"title", u"titre"}));
        takeLeftmost(columns.url, i,
                     isOneOf(name, {u"url", u"website", u"site", u"origin", u"origine"}));
        takeLeftmost(columns.user, i,
                     isOneOf(name, {u"username", u"user", u"login", u"email", u"identifiant",
                                    u"nomdutilisateur", u"utilisateur"}));
        takeLeftmost(columns.password, i, isOneOf(name, {u"password", u"motdepasse"}));
        takeLeftmost(columns.notes, i,
                     isOneOf(name, {u"note", u"notes", u"commentaire", u"commentaires"}));
    }
    // Bitwarden's names count only where no usual name is present, so that every header that
    // mapped before maps the same way.
    CsvColumns fallback;
    for (qsizetype i = 0; i < header.size(); ++i) {
        const QString name = normaliseCsvHeader(header[i]);
        takeLeftmost(fallback.url, i, name == u"loginuri");
        takeLeftmost(fallback.user, i, name == u"loginusername");
        takeLeftmost(fallback.password, i, name == u"loginpassword");
    }
    // Fills a role only if it is still -1. With "login_uri" in column 7 and "url" in column 2 the
    // URL role stays 2; without "url" it becomes 7.
    takeLeftmost(columns.url, fallback.url, fallback.url >= 0);
    takeLeftmost(columns.user, fallback.user, fallback.user >= 0);
    takeLeftmost(columns.password, fallback.password, fallback.password >= 0);
    return columns;
}

QString csvSite(QStringView name, QStringView url)
{
    QString site;
    if (!name.isEmpty()) {
        site = name.toString();
    } else if (const auto host = urlHostName(url)) {
        site = host->startsWith(u"www.") ? host->sliced(4) : *host;
    } else {
        site = url.toString();
    }
    // A name made only of blanks passes the test above, so it ends as the fallback text and not as
    // the URL's host.
    site = engine::trimWhitespace(site);
    return site.isEmpty() ? QStringLiteral("Site inconnu") : site;
}

CsvImportStamp makeCsvImportStamp()
{
    // Read once, so the timestamp and the date of the note cannot fall on different sides of
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    return CsvImportStamp{now.toMSecsSinceEpoch(),
                          locale.toString(now.date(), numericDateFormat(locale)),
                          &engine::newUuidV4};
}

CsvRowMapper::CsvRowMapper(const CsvImportStamp& stamp)
    : m_stamp(stamp),
      m_defaultNote(engine::jsonFromText(QStringLiteral("Importé de Google le ") + stamp.date))
{}

bool CsvRowMapper::add(const QStringList& row)
{
    if (!m_columns) {
        m_columns = findCsvColumns(row);
        // Without a password column no later row can give an entry.
        return m_columns->password >= 0;
    }
    const CsvColumns& columns = *m_columns;
    QString password = field(row, columns.password);
    // Returning true skips just this row; false would end the parse and lose the rows after it.
    if (password.isEmpty())
        return true;
    const QString notes = field(row, columns.notes);
    engine::Json entry = engine::Json::object();
    // Room for exactly the seven members: an import may hold a million entries.
    entry.get_ref<engine::Json::object_t&>().reserve(7);
    entry["id"] = engine::jsonFromText(m_stamp.newId());
    entry["site"] =
        engine::jsonFromText(csvSite(field(row, columns.name), field(row, columns.url)));
    entry["username"] = engine::jsonFromText(field(row, columns.user));
    entry["password"] = engine::jsonFromText(password);
    // The entry now holds the password and nothing below reads this string.
    engine::wipe(password);
    entry["notes"] = notes.isEmpty() ? m_defaultNote : engine::jsonFromText(notes);
    entry["createdAt"] = m_stamp.nowMs;
    entry["updatedAt"] = m_stamp.nowMs;
    std::string text = engine::toCompactJson(entry);
    // append copies the text into a block, so both this string and the entry's password can be
    // wiped right after.
    m_entries.append(text);
    wipeText(text);
    wipeText(entry["password"].get_ref<std::string&>());
    return true;
}

engine::Json mapCsvRows(const QList<QStringList>& rows, const CsvImportStamp& stamp)
{
    CsvRowMapper mapper(stamp);
    for (const QStringList& row : rows) {
        if (!mapper.add(row))
            break;
    }
    return mapper.takeEntries();
}

engine::Json importCsvText(QStringView text, const CsvImportStamp& stamp)
{
    CsvRowMapper mapper(stamp);
    // Passing on add's result ends the parse at the header when it has no password column.
    forEachCsvRow(text, [&mapper](const QStringList& row) { return mapper.add(row); });
    return mapper.takeEntries();
}

CsvEntries importCsvUtf8(QByteArrayView utf8, const CsvImportStamp& stamp)
{
    CsvRowMapper mapper(stamp);
    forEachCsvRow(utf8, [&mapper](const QStringList& row) { return mapper.add(row); });
    return mapper.takeCompact();
}

QString csvNoEntriesMessage()
{
    return QStringLiteral(
        "Aucun mot de passe valide trouvé dans ce fichier CSV Google. Vérifiez que le fichier "
        "contient au moins les colonnes url/nom, username/email et password.");
}

QString csvConfirmationMessage(qsizetype count)
{
    return QStringLiteral("Voulez-vous importer %1 mots de passe depuis Google ?").arg(count);
}

QString csvImportedMessage(qsizetype count)
{
    return QStringLiteral("%1 mots de passe Google ont été importés et enregistrés avec succès.")
        .arg(count);
}

QString csvSaveFailedMessage()
{
    return QStringLiteral(
        "V10 - L'import a été lu, mais l'enregistrement a échoué. Pour en lire le détail, lancez "
        "clavora depuis un terminal : son journal de diagnostic s'écrit sur la sortie d'erreur "
        "standard (catégories clavora.*).");
}

} // namespace clavora::ui
