#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points the standard XDG folders at a fresh temporary directory for the object's lifetime,
// so that a test owns every store the program writes. Restores the previous values after.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    QString path() const { return m_dir.path(); }
    // $XDG_DATA_HOME, the roaming application-data folder on Linux.
    QString dataHome() const;
    // The item directory the host writes to.
    QString itemDirectory() const;

private:
    QTemporaryDir m_dir;
    QList<QPair<QByteArray, QByteArray>> m_saved;
};
