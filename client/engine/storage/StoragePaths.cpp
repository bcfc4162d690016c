#include "storage/StoragePaths.h"

#include "AppSettings.h"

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
