#include "PrivateFileRecord.h"

#include "BoundedFileRead.h"
#include "crypto/Base64.h"
#include "crypto/Uuid.h"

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
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return PrivateFileUnreadable{};
    if (file.size() > kPrivateFileLimit)
        return PrivateFileTooLarge{};
    // A file that grew past the limit since it was chosen is still refused.
    const BoundedFileRead content = readAtMost(file, kPrivateFileLimit);
    if (content.tooLarge)
        return PrivateFileTooLarge{};
    if (!content.bytes)
        return PrivateFileUnreadable{};
    return buildPrivateFileRecord(QFileInfo(path).fileName(), *content.bytes,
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
    // Any 64-bit size divided by 1024 is far inside the range a double converts back exactly.
    const qint64 kibibytes = qint64(std::floor(double(size) / 1024.0 + 0.5));
    const QString sizeText = QStringLiteral("%1 Ko").arg(kibibytes);
    // A time no date can stand for (beyond a browser's ±8.64e15 ms) is left out rather than
    // handed to the calendar code.
    constexpr qint64 latestTime = 8640000000000000;
    if (createdAtMs < -latestTime || createdAtMs > latestTime)
        return sizeText;
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(createdAtMs).toLocalTime();
    return sizeText + QStringLiteral(" \u2022 ") + numericDateTime(when, locale);
}

namespace {

// Characters that never reach the offered name: path separators become "_"; control
// characters, the bidirectional controls that can make "exe.pdf" read as "fdp.exe", and the
// characters Windows refuses in a file name go.
enum class NameChar { Keep, Separator, Drop };

NameChar classifyNameChar(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c == u'/' || c == u'\\')
        return NameChar::Separator;
    if (ch.category() == QChar::Other_Control || (c >= 0x202A && c <= 0x202E) ||
        (c >= 0x2066 && c <= 0x2069))
        return NameChar::Drop;
    if (QStringView(u"<>:\"|?*").contains(ch))
        return NameChar::Drop;
    return NameChar::Keep;
}

// Windows opens a device, not a file, under these names, whatever extension follows.
bool isReservedDeviceName(QStringView stem)
{
    while (stem.endsWith(u' '))
        stem.chop(1);
    static const QStringList plain = {QStringLiteral("CON"), QStringLiteral("PRN"),
                                      QStringLiteral("AUX"), QStringLiteral("NUL")};
    for (const QString& name : plain) {
        if (stem.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    if (stem.size() != 4)
        return false;
    const bool port = stem.first(3).compare(u"COM", Qt::CaseInsensitive) == 0 ||
                      stem.first(3).compare(u"LPT", Qt::CaseInsensitive) == 0;
    const char16_t digit = stem[3].unicode();
    return port && ((digit >= u'0' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' ||
                    digit == u'\u00B3');
}

// The longest start of `text` within `bytes` bytes of UTF-8, never splitting a surrogate pair.
QString utf8Prefix(QStringView text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair =
            text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
        const char16_t c = text[end].unicode();
        const qsizetype size = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (used + size > bytes)
            break;
        used += size;
        end += pair ? 2 : 1;
    }
    return text.first(end).toString();
}

qsizetype utf8Size(QStringView text)
{
    return text.toUtf8().size();
}

} // namespace

QString downloadFileName(QStringView storedName)
{
    QString name;
    name.reserve(storedName.size());
    for (QChar ch : storedName) {
        switch (classifyNameChar(ch)) {
        case NameChar::Keep:
            name.append(ch);
            break;
        case NameChar::Separator:
            name.append(u'_');
            break;
        case NameChar::Drop:
            break;
        }
    }
    const QString fallback = QStringLiteral("fichier");
    if (name.isEmpty() || name == u"." || name == u"..")
        return fallback;
    const qsizetype firstDot = name.indexOf(u'.');
    if (isReservedDeviceName(QStringView(name).first(firstDot < 0 ? name.size() : firstDot)))
        name = fallback + name.sliced(firstDot < 0 ? name.size() : firstDot);

    // File systems take at most 255 bytes per name: the stem is shortened, the extension kept.
    if (utf8Size(name) <= kFileNameBytes)
        return name;
    const qsizetype lastDot = name.lastIndexOf(u'.');
    const QStringView extension = lastDot > 0 ? QStringView(name).sliced(lastDot) : QStringView();
    const qsizetype extensionBytes = utf8Size(extension);
    if (extension.isEmpty() || extensionBytes >= kFileNameBytes)
        return utf8Prefix(name, kFileNameBytes);
    return utf8Prefix(QStringView(name).first(lastDot), kFileNameBytes - extensionBytes) +
           extension.toString();
}

QString fileRecordText(const engine::Json& file, const char* member)
{
    if (!file.is_object())
        return QString();
    const auto it = file.find(member);
    return it == file.end() ? QString() : engine::jsonString(*it);
}

} // namespace clavora::ui
