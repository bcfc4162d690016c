/*
 * Gives the workspace screen tests control over what lies outside the screens: file dialogs, files
 * on disk, the clipboard and the store folders. Dialog answers are queued beforehand and taken one
 * at a time when the program asks, with the requests counted and the last save suggestion kept.
 * Files are made in one folder of the object's own and handed over as URLs, an empty URL meaning
 * that the file could not be made. The stores are broken and repaired as a pair of calls linked by
 * the list of moved folders.
 */
#include "WorkspaceTestSupport.h"

#include "FileDialogs.h"
#include "QuickKeys.h"
#include "SecretClipboard.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

using clavora::ui::FileDialogs;

namespace {
// The two folders the stores live in: the item directory and the web data beside it.
const QStringList kStoreFolders{QStringLiteral("com.clavora.v10"),
                                QStringLiteral("com.clavora.v10-webdata")};
} // namespace

WorkspaceTestSupport::WorkspaceTestSupport(QString dataHome, QObject* parent)
    : QObject(parent), m_dataHome(std::move(dataHome))
{}

// The returned function holds a pointer to this object, which must outlive every use of it.
// Requests are counted even when no answer is queued, and the dialog then gets an empty URL.
FileDialogs::Chooser WorkspaceTestSupport::dialogChooser()
{
    return [this](const FileDialogs::Request& request) {
        if (!request.save) {
            ++m_opensAnswered;
            return m_openAnswers.isEmpty() ? QUrl() : m_openAnswers.dequeue();
        }
        const QFileInfo info(request.suggestedFile.toLocalFile());
        m_suggestedName = info.fileName();
        m_suggestedFolder = info.absolutePath();
        ++m_savesAnswered;
        return m_saveAnswers.isEmpty() ? QUrl() : m_saveAnswers.dequeue();
    };
}

bool WorkspaceTestSupport::type(QQuickItem* item, const QString& text)
{
    return typeText(item, text);
}

// Answers are served in the order they were queued, and open and save dialogs have separate
// queues.
void WorkspaceTestSupport::answerNextOpenDialog(const QUrl& file)
{
    m_openAnswers.enqueue(file);
}

void WorkspaceTestSupport::answerNextSaveDialog(const QUrl& file)
{
    m_saveAnswers.enqueue(file);
}

QUrl WorkspaceTestSupport::writeFile(const QString& name, const QString& text)
{
    QFile file(m_files.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return QUrl();
    return QUrl::fromLocalFile(file.fileName());
}

// Only builds the address. The file need not exist, so it can name the target of a save.
QUrl WorkspaceTestSupport::fileUrl(const QString& name) const
{
    return QUrl::fromLocalFile(m_files.filePath(name));
}

// Returns a path at which no file can be created, whatever rights the tests run with. An empty URL
// means that the setup itself failed.
QUrl WorkspaceTestSupport::unwritableFileUrl(const QString& name)
{
    QDir folder(m_files.filePath(QStringLiteral("lecture-seule")));
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        return QUrl();
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Permission bits do not stop a privileged user such as root, so a trial file shows whether
    // they hold here.
    QFile probe(folder.filePath(QStringLiteral("essai")));
    if (!probe.open(QIODevice::WriteOnly))
        return QUrl::fromLocalFile(folder.filePath(name));
    probe.remove();
    // The fallback puts the name beneath an ordinary file. A file cannot contain another, so
    // opening that path fails for root as well.
    QFile plain(m_files.filePath(QStringLiteral("pas-un-dossier")));
    if (!plain.open(QIODevice::WriteOnly))
        return QUrl();
    return QUrl::fromLocalFile(plain.fileName() + QLatin1Char('/') + name);
}

QUrl WorkspaceTestSupport::writeBinaryFile(const QString& name, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The pattern starts 0, 131, 6, and the block at 256 starts with 1. Each block of 256 bytes is
    // the one before it raised by one, so a dropped block or two swapped neighbours change the
    // content.
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 256) & 0xFF);
    QFile file(m_files.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size)
        return QUrl();
    return QUrl::fromLocalFile(file.fileName());
}

// A file that cannot be opened makes the answer false, even when both are missing.
bool WorkspaceTestSupport::sameBytes(const QUrl& first, const QUrl& second) const
{
    QFile a(first.toLocalFile());
    QFile b(second.toLocalFile());
    return a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
}

// Latin-1 maps each byte to the character of the same number, so no byte is lost or merged. An
// unreadable file gives a null value, distinct from the empty string of an empty file.
QVariant WorkspaceTestSupport::readBytes(const QUrl& file) const
{
    QFile in(file.toLocalFile());
    if (!in.open(QIODevice::ReadOnly))
        return QVariant::fromValue(nullptr);
    return QString::fromLatin1(in.readAll());
}

QString WorkspaceTestSupport::readUtf8(const QUrl& file) const
{
    QFile in(file.toLocalFile());
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(in.readAll());
}

QString WorkspaceTestSupport::clipboardText() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->text() : QString();
}

// The bytes stored under the hint format, read as text; empty when the clipboard does not offer
// that format.
QString WorkspaceTestSupport::clipboardHint() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? QString::fromLatin1(data->data(clavora::ui::SecretClipboard::linuxHintFormat))
                : QString();
}

void WorkspaceTestSupport::setClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

// Moves each store folder aside and puts an ordinary file in its place, so the folder can be
// neither entered nor created again.
bool WorkspaceTestSupport::breakStores()
{
    QDir home(m_dataHome);
    for (const QString& folder : kStoreFolders) {
        const QString aside = folder + QStringLiteral(".aside");
        if (!home.rename(folder, aside))
            return false;
        // Noted straight after the rename, so that repairStores() also restores this folder if a
        // later step fails.
        m_moved << folder;
        QFile blocker(home.filePath(folder));
        if (!blocker.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

bool WorkspaceTestSupport::repairStores()
{
    QDir home(m_dataHome);
    bool ok = true;
    for (const QString& folder : std::as_const(m_moved)) {
        // The blocking file must go first, since a rename does not replace an existing name. Each
        // call stands before "&& ok" so that it still runs after an earlier failure.
        ok = home.remove(folder) && ok;
        ok = home.rename(folder + QStringLiteral(".aside"), folder) && ok;
    }
    m_moved.clear();
    return ok;
}

QString WorkspaceTestSupport::downloadFolder() const
{
    const QString folder = QDir::home().filePath(QStringLiteral("Downloads"));
    QDir().mkpath(folder);
    return folder;
}

// The UTC day can differ from the local one: at 00:30 in a zone two hours ahead, it is still the
// day before.
QString WorkspaceTestSupport::utcDate() const
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd"));
}

#include "moc_WorkspaceTestSupport.cpp"
