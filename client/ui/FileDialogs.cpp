/*
 * Turns requests for a file into answers delivered later through the caller's continuation. A
 * request goes either to the installed chooser or, by signal, to the window's dialog, whose reply
 * comes back through answer(). The window path keeps one pending request, identified by a number,
 * which a reply, a newer request or the caller's destruction clears. Downloads build on the save
 * request and then write the content on a pool thread.
 */
#include "FileDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace clavora::ui {

namespace {
Q_LOGGING_CATEGORY(lcDownloads, "clavora.ui.downloads")

const QString kSaveDialogTitle = QStringLiteral("Enregistrer le fichier");

QStringList nameFiltersFor(const QString& mediaType)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(mediaType);
    QStringList filters;
    // Patterns are joined with spaces, so *.jpg and *.jpeg give (*.jpg *.jpeg). An unknown media
    // type leaves only the catch-all filter.
    if (type.isValid() && !type.globPatterns().isEmpty())
        filters << QStringLiteral("%1 (%2)").arg(type.comment(),
                                                 type.globPatterns().join(QLatin1Char(' ')));
    filters << QStringLiteral("Tous les fichiers (*)");
    return filters;
}

// Writes `content` to `path` whole or not at all; the error text when it could not.
std::optional<QString> writeWhole(const QString& path, const QByteArray& content)
{
    QSaveFile out(path);
    // QSaveFile writes to a temporary file and replaces the target on commit(). A failed open or
    // short write skips the commit, so an existing target keeps its content.
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
        return out.errorString();
    return std::nullopt;
}
} // namespace

FileDialogs::FileDialogs(QObject* parent) : QObject(parent) {}

QUrl FileDialogs::startFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // A system without a download folder gets the home folder, never a folder that is missing.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(folder);
}

void FileDialogs::setChooser(Chooser chooser)
{
    m_chooser = std::move(chooser);
}

void FileDialogs::openFile(const QString& title, const QStringList& nameFilters, QObject* context,
                           Chosen chosen)
{
    ask(Request{false, title, nameFilters, QUrl()}, context, std::move(chosen));
}

void FileDialogs::saveFile(const QString& fileName, const QString& mediaType, QObject* context,
                           Chosen chosen)
{
    const QUrl suggested =
        QUrl::fromLocalFile(QDir(startFolder().toLocalFile()).filePath(fileName));
    ask(Request{true, kSaveDialogTitle, nameFiltersFor(mediaType), suggested}, context,
        std::move(chosen));
}

void FileDialogs::ask(Request request, QObject* context, Chosen chosen)
{
    engine::Continuation<std::optional<QUrl>> then(context, std::move(chosen));
    if (m_chooser) {
        // Answered from the event loop, as a person would.
        QMetaObject::invokeMethod(
            this,
            [this, request = std::move(request), then = std::move(then)] {
                // Looked up again because setChooser() may have cleared the chooser while this
                // call was queued; the request then counts as cancelled.
                const QUrl file = m_chooser ? m_chooser(request) : QUrl();
                then(file.isEmpty() ? std::nullopt : std::optional<QUrl>(file));
            },
            Qt::QueuedConnection);
        return;
    }
    // The dialog shows one request at a time: a new one answers the shown one as cancelled.
    answerShown(std::nullopt);
    // Numbers start at 1, leaving 0 for no request. If request 2 replaces request 1, a late answer
    // for 1 no longer matches and is ignored.
    m_shownRequest = ++m_lastRequest;
    m_shownChosen = std::move(then);
    if (context) {
        m_shownCallerGone =
            connect(context, &QObject::destroyed, this, [this, requestId = m_shownRequest] {
                if (requestId != m_shownRequest)
                    return;
                // With the caller gone there is nobody to answer, so the continuation is dropped
                // without being run.
                m_shownRequest = 0;
                m_shownChosen = {};
                emit dialogWithdrawn(requestId);
            });
    }
    emit dialogRequested(m_shownRequest, request.save, request.title, request.nameFilters,
                         request.suggestedFile);
}

void FileDialogs::answer(int requestId, const QUrl& file)
{
    if (requestId == 0 || requestId != m_shownRequest)
        return;
    answerShown(file.isEmpty() ? std::nullopt : std::optional<QUrl>(file));
}

void FileDialogs::answerShown(std::optional<QUrl> file)
{
    if (m_shownRequest == 0)
        return;
    // Cleared before the answer is queued, so a second reply to the same request finds nothing
    // pending, and the caller's later destruction does not withdraw a dialog already answered.
    m_shownRequest = 0;
    disconnect(m_shownCallerGone);
    const auto then = std::exchange(m_shownChosen, {});
    // Always after the call that led here has returned.
    QMetaObject::invokeMethod(
        this, [then, file = std::move(file)] { then(file); }, Qt::QueuedConnection);
}

void FileDialogs::download(const QString& fileName, const QString& mediaType, QByteArray content,
                           QObject* context, std::function<void(Download)> done)
{
    saveFile(
        fileName, mediaType, context,
        [context, content = std::move(content), done = std::move(done)](std::optional<QUrl> file) {
            // A chosen location that is not a local file is reported the same way as a cancelled
            // dialog.
            if (!file || !file->isLocalFile()) {
                done(Download::Cancelled);
                return;
            }
            // Written off the GUI thread (a backup is tens of megabytes). A watcher owned by the
            // caller reports on its thread and goes with it.
            auto* watcher = new QFutureWatcher<std::optional<QString>>(context);
            QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done] {
                const std::optional<QString> error = watcher->future().takeResult();
                watcher->deleteLater();
                if (error)
                    qCWarning(lcDownloads) << "Téléchargement non enregistré:" << *error;
                done(error ? Download::NotWritten : Download::Saved);
            });
            // Set after connecting, so that finished cannot be missed. If the context is destroyed
            // first, the watcher goes with it and done does not run, but the write itself carries
            // on.
            watcher->setFuture(QtConcurrent::run(&writeWhole, file->toLocalFile(), content));
        });
}

} // namespace clavora::ui

#include "moc_FileDialogs.cpp"
