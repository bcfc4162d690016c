/*
 * Saves content in two steps that meet through a request number. offer() parks the bytes in
 * m_pending and asks for a destination, from the chooser when one is set and otherwise by
 * signalling the window's dialog. answer() takes the bytes out again, writes them on a worker
 * thread and comes back to this object's thread to signal the outcome. A number is good for one
 * answer, whichever side gives it.
 */
#include "Downloads.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>

namespace clavora::ui {

namespace {
Q_LOGGING_CATEGORY(lcDownloads, "clavora.ui.downloads")

QStringList nameFiltersFor(const QString& mediaType)
{
    // An unknown type, or one without file patterns, leaves just the catch-all filter. A type
    // described as "JSON document" with the pattern *.json gives "JSON document (*.json)" ahead of
    // it.
    const QMimeType type = QMimeDatabase().mimeTypeForName(mediaType);
    QStringList filters;
    if (type.isValid() && !type.globPatterns().isEmpty())
        filters << QStringLiteral("%1 (%2)").arg(type.comment(),
                                                 type.globPatterns().join(QLatin1Char(' ')));
    filters << QStringLiteral("Tous les fichiers (*)");
    return filters;
}
} // namespace

Downloads::Downloads(QObject* parent) : QObject(parent) {}

Downloads* Downloads::instance()
{
    // The application owns the object and deletes it. The QPointer then reads null, so a later
    // call makes a new object instead of returning a dangling pointer.
    static QPointer<Downloads> instance;
    if (!instance)
        instance = new Downloads(QCoreApplication::instance());
    return instance;
}

Downloads* Downloads::create(QQmlEngine*, QJSEngine*)
{
    Downloads* downloads = instance();
    // Shared by every QML engine of the process; none of them may delete it.
    QJSEngine::setObjectOwnership(downloads, QJSEngine::CppOwnership);
    return downloads;
}

void Downloads::setChooser(Chooser chooser)
{
    m_chooser = std::move(chooser);
}

QUrl Downloads::downloadFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // A system without a download folder gets the home folder, never a folder that is missing.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(folder);
}

int Downloads::offer(const QString& fileName, const QString& mediaType, const QByteArray& content)
{
    const int requestId = m_nextRequestId++;
    // Stored before anyone is asked, since answer() drops a number it does not find here.
    m_pending.insert(requestId, content);
    const QUrl folder = downloadFolder();
    const QUrl suggested = QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(fileName));
    const QStringList filters = nameFiltersFor(mediaType);
    if (m_chooser) {
        const QUrl file = m_chooser(suggested, filters);
        // Queued so that the caller has the request number in hand before the outcome is
        // signalled.
        QMetaObject::invokeMethod(
            this, [this, requestId, file] { answer(requestId, file); }, Qt::QueuedConnection);
    } else {
        emit dialogRequested(requestId, folder, suggested, filters);
    }
    return requestId;
}

void Downloads::answer(int requestId, const QUrl& file)
{
    const auto it = m_pending.constFind(requestId);
    // An unknown number, or one already answered, is ignored: a second answer neither writes nor
    // signals.
    if (it == m_pending.constEnd())
        return;
    // Taken before the erase, which destroys the stored element. The copy shares the bytes, so its
    // size costs nothing.
    const QByteArray content = *it;
    m_pending.erase(it);
    // A URL that is not a local file ends like a cancelled dialog.
    if (file.isEmpty() || !file.isLocalFile()) {
        emit notSaved(requestId);
        return;
    }
    const QString path = file.toLocalFile();
    // Written off the GUI thread (a backup is tens of megabytes), whole or not at all: the
    // previous file stays if anything fails.
    QtConcurrent::run([path, content]() -> std::optional<QString> {
        // Leaving without commit() discards the temporary file that QSaveFile writes to. The error
        // text is read here because `out` ends with this function.
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() ||
            !out.commit())
            return out.errorString();
        return std::nullopt;
    }).then(this, [this, requestId, path](const std::optional<QString>& error) {
        // Runs in this object's thread, and not at all if the object is gone by then.
        if (error) {
            qCWarning(lcDownloads) << "Téléchargement non enregistré:" << *error;
            emit writeFailed(requestId);
            emit notSaved(requestId);
            return;
        }
        emit saved(requestId, path);
    });
}

} // namespace clavora::ui

#include "moc_Downloads.cpp"
