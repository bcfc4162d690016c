#include "PrivateFileRecord.h"

#include "crypto/Base64.h"
#include "text/Uuid.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <cmath>

namespace clavora::ui {

QString privateFileTooLargeMessage()
{
    return QStringLiteral("Fichier refusé : la taille maximale est de 1 méga par fichier.");
}

QString privateFileDeleteQuestion()
{
    return QStringLiteral("Supprimer ce fichier du coffre ?");
}

QString mediaTypeForFileName(const QString& fileName)
{
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return QStringLiteral("application/octet-stream");
    return type.name();
}

QString dataUrlOf(const QString& mediaType, QByteArrayView content)
{
    return QStringLiteral("data:") + mediaType + QStringLiteral(";base64,") +
           engine::toBase64(content);
}

std::optional<QByteArray> dataUrlContent(QStringView dataUrl)
{
    if (!dataUrl.startsWith(u"data:", Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView rest = dataUrl.sliced(5);
    const qsizetype comma = rest.indexOf(u',');
    // A reader of an empty file may give the bare "data:"; it carries no bytes.
    if (comma < 0)
        return rest.trimmed().isEmpty() ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    const QByteArray body = QByteArray::fromPercentEncoding(rest.sliced(comma + 1).toUtf8());
    if (!rest.first(comma).trimmed().endsWith(u";base64", Qt::CaseInsensitive))
        return body;
    return engine::fromBase64(std::string_view(body.constData(), size_t(body.size())));
}

engine::Json buildPrivateFileRecord(const QString& fileName, const QByteArray& content,
                                    qint64 nowMs, const QString& id)
{
    const QString type = mediaTypeForFileName(fileName);
    engine::Json record = engine::Json::object();
    record["id"] = engine::jsonFromText(id);
    record["name"] = engine::jsonFromText(fileName);
    record["type"] = engine::jsonFromText(type);
    record["size"] = qint64(content.size());
    record["dataUrl"] = "data:" + type.toStdString() + ";base64," + engine::toBase64Ascii(content);
    record["createdAt"] = nowMs;
    return record;
}

PrivateFileReadResult readPrivateFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return PrivateFileUnreadable{};
    if (file.size() > kPrivateFileLimit)
        return PrivateFileTooLarge{};
    // Reads one byte past the limit so that a file that grew since it was chosen is still refused.
    const QByteArray content = file.read(kPrivateFileLimit + 1);
    if (file.error() != QFileDevice::NoError)
        return PrivateFileUnreadable{};
    if (content.size() > kPrivateFileLimit)
        return PrivateFileTooLarge{};
    return buildPrivateFileRecord(QFileInfo(path).fileName(), content,
                                  QDateTime::currentMSecsSinceEpoch(), engine::newUuidV4());
}

QString numericDateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A short form with a month name (the C locale's "d MMM yyyy") is not numeric: the French
    // numeric form of the interface stands in for it.
    if (format.contains(QStringLiteral("MMM")))
        return QStringLiteral("dd/MM/yyyy");
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QString numericDateTime(const QDateTime& when, const QLocale& locale)
{
    const QString dateFormat = numericDateFormat(locale);
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    if (!timeFormat.contains(u's'))
        timeFormat.replace(QStringLiteral("mm"), QStringLiteral("mm:ss"));
    return locale.toString(when.date(), dateFormat) + u' ' +
           locale.toString(when.time(), timeFormat);
}

QString privateFileDetails(qint64 size, qint64 createdAtMs, const QLocale& locale)
{
    const qint64 kibibytes = qint64(std::floor(double(size) / 1024.0 + 0.5));
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(createdAtMs).toLocalTime();
    return QStringLiteral("%1 Ko \u2022 %2").arg(kibibytes).arg(numericDateTime(when, locale));
}

QString downloadFileName(QStringView storedName)
{
    QString name;
    name.reserve(storedName.size());
    for (QChar ch : storedName) {
        if (ch == u'/' || ch == u'\\')
            name.append(u'_');
        else if (ch.category() != QChar::Other_Control)
            name.append(ch);
    }
    if (name.isEmpty() || name == u"." || name == u"..")
        return QStringLiteral("fichier");
    return name;
}

} // namespace clavora::ui
