/*
 * Redirects the environment variables that locate a user's files to folders under one temporary
 * directory, then restores them on destruction.
 */
#include "TemporaryHome.h"

#include <QDir>

namespace {
const char* const kVariables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                  "XDG_RUNTIME_DIR", "HOME"};
}

TemporaryHome::TemporaryHome()
{
    for (const char* name : kVariables) {
        m_saved.append({name, qgetenv(name)});
        const QString folder =
            m_dir.path() + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(folder);
        // The XDG specification wants the runtime folder open to its owner alone (0700).
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, QFile::encodeName(folder));
    }
}

TemporaryHome::~TemporaryHome()
{
    for (const auto& [name, value] : m_saved) {
        // qgetenv() gives a null array for an unset variable, so unset and set-but-empty are each
        // restored as they were.
        if (value.isNull())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
}

QString TemporaryHome::dataHome() const
{
    // Must match the constructor's lower-cased "XDG_DATA_HOME".
    return m_dir.path() + QStringLiteral("/xdg_data_home");
}

QString TemporaryHome::itemDirectory() const
{
    return dataHome() + QStringLiteral("/com.clavora.v10");
}
