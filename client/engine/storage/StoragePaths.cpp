#include "storage/StoragePaths.h"

#include "AppSettings.h"
#include "ItemStore.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace clavora::engine {

QString webDataDirectory()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    const QString folder = base + QLatin1Char('/') + QLatin1String(settings::applicationId) +
                           QStringLiteral("-webdata");
    if (!QDir().mkpath(folder))
        return {};
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
    const QStringList folders = coordinationDirectories();
    return folders.isEmpty() ? QString() : folders.first();
}

} // namespace clavora::engine
