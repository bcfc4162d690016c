/*
 * Writes, reads back and retires the undo record of a group write. writeUndoRecord streams the
 * entries as JSON into an atomic file writer, and parseUndoRecord turns such bytes back into
 * entries or rejects them as a whole. An entry takes one of three forms: the previous text, null
 * for no previous value, or a digest standing in for the value. Both directions must agree on
 * these forms and on a digest being allowed in last place only. Removing a record or setting it
 * aside ends with a sync of its folder.
 */
#include "storage/detail/UndoJournal.h"

#include "FileIo.h"
#include "crypto/Base64.h"
#include "text/Json.h"
#include "text/Utf8.h"
#include "text/detail/JsonEscape.h"

#include <QFile>
#include <filesystem>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace clavora::engine::detail {

namespace {

std::filesystem::path nativePath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

// Makes a removal or rename in the folder durable; losing this only delays it, so no report.
void syncFolderOf(const QString& path)
{
#ifndef _WIN32
    // A removal or rename changes the folder rather than the file, so it is the folder that must
    // be flushed: for "/a/b/undo" this opens "/a/b".
    const QByteArray folder = QFile::encodeName(path.left(path.lastIndexOf(QLatin1Char('/'))));
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(path);
#endif
}

// A JSON string of the text, converted to UTF-8 a slice at a time so that a multi-megabyte
// value is never copied whole. An unpaired surrogate becomes U+FFFD, as in every JSON text of
// the engine.
void writeJsonString(clavora::host::AtomicFileWriter& file, QStringView text)
{
    file.write("\"");
    forEachUtf8Slice(text, [&file](QByteArrayView utf8) {
        appendEscaped(std::string_view(utf8.data(), size_t(utf8.size())),
                      [&file](const char* bytes, size_t size) {
                          file.write(QByteArrayView(bytes, qsizetype(size)));
                      });
        return true;
    });
    file.write("\"");
}

} // namespace

// The writer keeps its first error, which commit() reports.
std::optional<QString> writeUndoRecord(const QString& path, const UndoEntries& entries)
{
    clavora::host::AtomicFileWriter file(nativePath(path));
    file.write("[");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const UndoEntry& entry = entries[i];
        file.write(i == 0 ? "{\"key\":" : ",{\"key\":");
        writeJsonString(file, entry.key);
        // The digest is tested first because a parsed digest entry has no previous text. Tested
        // the other way round, it would be written as null, which reads as a key that had no
        // value.
        if (!entry.previousDigest.isEmpty()) {
            file.write(",\"previousSha256\":\"");
            // Base64 contains no character that JSON escapes, so it goes out without
            // writeJsonString.
            file.write(entry.previousDigest.toBase64());
            file.write("\"");
        } else if (entry.previous) {
            file.write(",\"previous\":");
            writeJsonString(file, *entry.previous);
        } else {
            file.write(",\"previous\":null");
        }
        file.write("}");
    }
    file.write("]");
    return file.commit();
}

std::optional<UndoEntries> parseUndoRecord(const QByteArray& bytes)
{
    const auto document =
        parseJson(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    // An empty array passes and gives an empty list, which callers can tell from the nullopt of a
    // bad record.
    if (!document || !document->is_array())
        return std::nullopt;
    UndoEntries entries;
    for (const Json& entry : *document) {
        // The digest rule is checked when a further entry turns up: if the one before it holds a
        // digest, that digest was not last and the whole record is refused.
        if (!entry.is_object() || (!entries.isEmpty() && !entries.last().previousDigest.isEmpty()))
            return std::nullopt;
        const auto key = entry.find("key");
        if (key == entry.end() || !key->is_string())
            return std::nullopt;
        const auto previous = entry.find("previous");
        const auto digest = entry.find("previousSha256");
        // A null must be present to count; an entry with neither member is refused below rather
        // than taken as having no previous value.
        if (previous != entry.end() && (previous->is_string() || previous->is_null())) {
            entries.append(
                {jsonString(*key),
                 previous->is_string() ? std::optional(jsonString(*previous)) : std::nullopt,
                 {}});
        } else if (digest != entry.end() && digest->is_string()) {
            const auto digestBytes = fromBase64(digest->get_ref<const std::string&>());
            // A SHA-256 digest is 32 bytes. The check also keeps out an empty one, which the
            // isEmpty() tests would take for no digest.
            if (!digestBytes || digestBytes->size() != 32)
                return std::nullopt;
            entries.append({jsonString(*key), std::nullopt, *digestBytes});
        } else {
            return std::nullopt;
        }
    }
    return entries;
}

Result<void> removeUndoRecord(const QString& path)
{
    QFile file(path);
    // A record that is already gone counts as success, so the call can be repeated.
    if (file.exists() && !file.remove())
        return failure(QStringLiteral("Suppression de l'enregistrement d'écriture impossible: %1")
                           .arg(file.errorString()));
    syncFolderOf(path);
    return {};
}

Result<void> setUndoRecordAside(const QString& path)
{
    const QString aside = path + QStringLiteral(".damaged");
    // QFile::rename does not overwrite, so an older damaged record has to go first. If it cannot
    // be removed, the rename fails and reports it.
    QFile::remove(aside);
    if (!QFile::rename(path, aside))
        return failure(QStringLiteral("Ecriture interrompue illisible et impossible à "
                                      "écarter"));
    syncFolderOf(path);
    return {};
}

void removeUnfinishedUndoRecords(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    (void)clavora::host::removeAbandonedTemporaries(nativePath(path.left(slash)),
                                                    QStringView(path).mid(slash + 1));
}

} // namespace clavora::engine::detail
