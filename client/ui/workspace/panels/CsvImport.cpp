#include "CsvImport.h"

#include "CsvParser.h"
#include "PrivateFileRecord.h"
#include "UrlHostName.h"
#include "text/TextServices.h"
#include "text/Uuid.h"
#include "vault/SecretText.h"

#include <QDateTime>
#include <QLocale>
#include <array>
#include <string_view>

namespace clavora::ui {

namespace {

bool isOneOf(const QString& name, std::initializer_list<std::u16string_view> candidates)
{
    for (std::u16string_view candidate : candidates) {
        if (QStringView(candidate) == name)
            return true;
    }
    return false;
}

void takeLeftmost(qsizetype& role, qsizetype column, bool matches)
{
    if (matches && role < 0)
        role = column;
}

QString field(const QStringList& row, qsizetype column)
{
    if (column < 0 || column >= row.size())
        return QString();
    return engine::trimWhitespace(row[column]);
}

} // namespace

QString normaliseCsvHeader(QStringView field)
{
    const QString folded = engine::removeCombiningDiacriticalMarks(
        engine::toNfd(engine::toLowerDefault(engine::trimWhitespace(field))));
    QString kept;
    kept.reserve(folded.size());
    for (QChar ch : folded) {
        const char16_t c = ch.unicode();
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
    site = engine::trimWhitespace(site);
    return site.isEmpty() ? QStringLiteral("Site inconnu") : site;
}

CsvImportStamp makeCsvImportStamp()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    return CsvImportStamp{now.toMSecsSinceEpoch(),
                          locale.toString(now.date(), numericDateFormat(locale)),
                          &engine::newUuidV4};
}

engine::Json mapCsvRows(const QList<QStringList>& rows, const CsvImportStamp& stamp)
{
    engine::Json entries = engine::Json::array();
    if (rows.size() < 2)
        return entries;
    const CsvColumns columns = findCsvColumns(rows.first());
    if (columns.password < 0)
        return entries;

    const engine::Json defaultNote =
        engine::jsonFromText(QStringLiteral("Importé de Google le ") + stamp.date);
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        QString password = field(row, columns.password);
        if (password.isEmpty())
            continue;
        const QString notes = field(row, columns.notes);
        engine::Json entry = engine::Json::object();
        entry["id"] = engine::jsonFromText(stamp.newId());
        entry["site"] =
            engine::jsonFromText(csvSite(field(row, columns.name), field(row, columns.url)));
        entry["username"] = engine::jsonFromText(field(row, columns.user));
        entry["password"] = engine::jsonFromText(password);
        engine::wipe(password);
        entry["notes"] = notes.isEmpty() ? defaultNote : engine::jsonFromText(notes);
        entry["createdAt"] = stamp.nowMs;
        entry["updatedAt"] = stamp.nowMs;
        entries.push_back(std::move(entry));
    }
    return entries;
}

engine::Json importCsvText(QStringView text, const CsvImportStamp& stamp)
{
    QList<QStringList> rows = parseCsv(text);
    engine::Json entries = mapCsvRows(rows, stamp);
    // Every cell may be a password in clear.
    for (QStringList& row : rows) {
        for (QString& cell : row)
            engine::wipe(cell);
    }
    return entries;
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
