#include "FileDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QJSEngine>
#include <QPointer>
#include <QStandardPaths>

namespace clavora::ui {

FileDialogs::FileDialogs(QObject* parent) : QObject(parent) {}

FileDialogs* FileDialogs::instance()
{
    static QPointer<FileDialogs> instance;
    if (!instance)
        instance = new FileDialogs(QCoreApplication::instance());
    return instance;
}

FileDialogs* FileDialogs::create(QQmlEngine*, QJSEngine*)
{
    FileDialogs* dialogs = instance();
    // Shared by every QML engine of the process; none of them may delete it.
    QJSEngine::setObjectOwnership(dialogs, QJSEngine::CppOwnership);
    return dialogs;
}

QUrl FileDialogs::startFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(folder);
}

void FileDialogs::setChooser(Chooser chooser)
{
    m_chooser = std::move(chooser);
}

int FileDialogs::openFile(const QString& title, const QStringList& nameFilters)
{
    const int requestId = m_nextRequestId++;
    if (m_chooser) {
        const QUrl file = m_chooser(title, nameFilters);
        QMetaObject::invokeMethod(
            this, [this, requestId, file] { answer(requestId, file); }, Qt::QueuedConnection);
    } else {
        emit dialogRequested(requestId, title, nameFilters);
    }
    return requestId;
}

void FileDialogs::answer(int requestId, const QUrl& file)
{
    if (file.isEmpty())
        emit dialogCancelled(requestId);
    else
        emit fileChosen(requestId, file);
}

} // namespace clavora::ui

#include "moc_FileDialogs.cpp"
