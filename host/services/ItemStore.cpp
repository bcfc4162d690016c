/*
 * Stores each key's text as one .dat file in the application's folder under the roaming data
 * folder. Every operation begins in resolveItemPath, which finds that folder, creates the item
 * directory and joins the file name derived from the key. A failure there ends the call before any
 * item is touched. Errors come back as a HostError whose French prefix tells which step failed,
 * except in removeUnfinishedSaves, which reports only a count.
 */
#include "ItemStore.h"

#include "AppSettings.h"
#include "FileIo.h"

#include <QStandardPaths>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <shlobj.h>
#include <windows.h>
#endif

namespace clavora::host {

namespace {

const QString kFolderPrefix = QStringLiteral("Impossible de trouver le dossier de données: ");
const QString kCreateDirPrefix = QStringLiteral("Impossible de créer le dossier de données: ");
const QString kSavePrefix = QStringLiteral("Impossible d'enregistrer les données: ");
const QString kReadPrefix = QStringLiteral("Impossible de lire les données: ");
const QString kRemovePrefix = QStringLiteral("Impossible de supprimer les données: ");

bool isKeptCharacter(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') ||
           c == U'_' || c == U'-';
}

// The roaming application-data folder as the system reports it.
std::optional<std::filesystem::path> roamingDataFolder()
{
#ifdef _WIN32
    // The shell allocates this buffer and the caller has to free it, whatever the result.
    // CoTaskMemFree accepts null, so one call after the copy into result covers success and
    // failure alike.
    PWSTR raw = nullptr;
    const HRESULT hr = SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &raw);
    std::optional<std::filesystem::path> result;
    if (SUCCEEDED(hr) && raw)
        result = std::filesystem::path(raw);
    CoTaskMemFree(raw);
    return result;
#else
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty())
        return std::nullopt;
    return std::filesystem::path(folder.toStdString());
#endif
}

struct ResolvedPath {
    std::filesystem::path directory;
    std::filesystem::path file;
};

// Creates the directory as a side effect, so even reading or removing an absent item leaves the
// folder in place.
std::variant<ResolvedPath, HostError> resolveItemPath(const QString& key)
{
    const auto base = roamingDataFolder();
    if (!base)
        return HostError{kFolderPrefix + QStringLiteral("unknown path")};
    const std::filesystem::path directory = *base / settings::applicationId;
    // With an error_code the call reports failure instead of throwing, and a directory that
    // already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec)
        return HostError{kCreateDirPrefix + osErrorText(ec)};
    // The name holds only ASCII characters, so its narrow form gives the same path under any code
    // page.
    return ResolvedPath{directory, directory / ItemStore::fileNameForKey(key).toStdString()};
}

bool itemFileExists(const std::filesystem::path& file)
{
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    return !ec && std::filesystem::exists(status);
}

} // namespace

// The key "clé 1" becomes "cl__1.dat": é and the space each turn into '_'. Keys "a b" and "a_b"
// both map to "a_b.dat".
QString ItemStore::fileNameForKey(const QString& key)
{
    QString name;
    name.reserve(key.size() + 4);
    // UCS-4 makes a surrogate pair one element, so "a😀" gives "a_.dat"; walking UTF-16 units would
    // give two underscores.
    for (const char32_t c : key.toUcs4())
        name.append(isKeptCharacter(c) ? QChar(char16_t(c)) : QChar(u'_'));
    name.append(QStringLiteral(".dat"));
    return name;
}

std::variant<QString, HostError> ItemStore::itemDirectory()
{
    // Only the directory part of the result is used, so an empty key will do here.
    auto resolved = resolveItemPath(QString());
    if (auto* error = std::get_if<HostError>(&resolved))
        return *error;
    return QString::fromStdString(std::get<ResolvedPath>(resolved).directory.string());
}

std::optional<HostError> ItemStore::save(const QString& key, const QString& value)
{
    auto resolved = resolveItemPath(key);
    if (auto* error = std::get_if<HostError>(&resolved))
        return *error;
    const auto& path = std::get<ResolvedPath>(resolved);
    // Converted piece by piece on its way to the file: a vault-sized text needs no UTF-8 copy.
    if (auto failure = replaceFileAtomically(path.file, QStringView(value)))
        return HostError{kSavePrefix + *failure};
    return std::nullopt;
}

std::variant<std::optional<QString>, HostError> ItemStore::read(const QString& key)
{
    auto resolved = resolveItemPath(key);
    if (auto* error = std::get_if<HostError>(&resolved))
        return *error;
    const auto& path = std::get<ResolvedPath>(resolved);
    if (!itemFileExists(path.file))
        return std::optional<QString>();

    // Strict decoding: a byte order mark is content, malformed bytes are an error.
    auto text = readUtf8File(path.file);
    if (auto* failure = std::get_if<ReadError>(&text))
        return HostError{kReadPrefix + failure->message};
    // The optional is engaged even for an empty text; only the missing-file branch above returns
    // an empty one.
    return std::optional<QString>(std::move(std::get<QString>(text)));
}

std::optional<HostError> ItemStore::remove(const QString& key)
{
    auto resolved = resolveItemPath(key);
    if (auto* error = std::get_if<HostError>(&resolved))
        return *error;
    const auto& path = std::get<ResolvedPath>(resolved);
    if (!itemFileExists(path.file))
        return std::nullopt;
    std::error_code ec;
    // If the file disappears after the check above, remove returns false without setting ec, so
    // the call still succeeds.
    std::filesystem::remove(path.file, ec);
    if (ec)
        return HostError{kRemovePrefix + osErrorText(ec)};
    return std::nullopt;
}

int ItemStore::removeUnfinishedSaves()
{
    auto resolved = resolveItemPath(QString());
    // A directory that cannot be resolved counts as nothing removed, and the error is dropped.
    if (std::holds_alternative<HostError>(resolved))
        return 0;
    return removeAbandonedTemporaries(std::get<ResolvedPath>(resolved).directory,
                                      QStringLiteral(".dat"));
}

} // namespace clavora::host
