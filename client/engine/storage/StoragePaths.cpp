#include "storage/StoragePaths.h"

#include "AppSettings.h"
#include "ItemStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace clavora::engine {

QString webDataDirectory()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    const QString folder = base + QLatin1Char('/') + QLatin1String(settings::applicationId) +
                           QStringLiteral("-webdata");
    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Every store call passes here (the stores' lock lives in this folder): one look at the
    // folder when it is as it should be, rather than a creation and a change of mode.
    const QFileInfo found(folder);
    if (found.isDir() &&
        (found.permissions() &
         ~(ownerOnly | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)) == 0 &&
        (found.permissions() & ownerOnly) == ownerOnly)
        return folder;
    if (!QDir().mkpath(folder))
        return {};
    QFile::setPermissions(folder, ownerOnly);
    return folder;
}

} // namespace clavora::engine

namespace clavora::engine {

QStringList coordinationDirectories()
{
    QStringList folders;
    if (const QString web = webDataDirectory(); !web.isEmpty())
        folders.append(web);
    const auto items = host::ItemStore::itemDirectory();
    if (const QString* folder = std::get_if<QString>(&items))
        folders.append(*folder);
    return folders;
}

QString coordinationDirectory()
{
    // The first of coordinationDirectories(), without finding the item directory when it is
    // not needed.
    if (QString web = webDataDirectory(); !web.isEmpty())
        return web;
    const auto items = host::ItemStore::itemDirectory();
    if (const QString* folder = std::get_if<QString>(&items))
        return *folder;
    return {};
}

} // namespace clavora::engine
