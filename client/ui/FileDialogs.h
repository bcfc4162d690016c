#pragma once

#include "Continuation.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace clavora::ui {

// The file dialogs as a service, so that tests can answer them in place of a person: the
// file-open dialog, and the save dialog of downloads (opened in the download folder with the
// file name filled in). A screen asks with a call that takes what runs with the answer: the
// chosen file, or nothing when the dialog is cancelled or replaced by a later request. Without
// a chooser, the window's own dialog (QtQuick.Dialogs, in Main.qml) shows each request and
// answers it through answer().
class FileDialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the program's services")
    // Where the dialogs open: the download folder, where backups are saved, else home.
    Q_PROPERTY(QUrl startFolder READ startFolder CONSTANT)

public:
    // One request, as a dialog shows it.
    struct Request {
        bool save = false;
        QString title;
        // As QtQuick.Dialogs takes them ("Sauvegarde (*.json)").
        QStringList nameFilters;
        // Save dialogs: the file filled in, in the download folder.
        QUrl suggestedFile;
    };
    // Answers one request: the chosen file, or an empty URL when the dialog is cancelled.
    using Chooser = std::function<QUrl(const Request& request)>;
    // Runs on the caller's context with the chosen file, or nothing.
    using Chosen = std::function<void(std::optional<QUrl> file)>;
    enum class Download { Saved, Cancelled, NotWritten };

    // The program's services own the one instance (AppServices).
    explicit FileDialogs(QObject* parent = nullptr);

    static QUrl startFolder();

    // Replaces the system dialogs; an empty chooser brings them back.
    void setChooser(Chooser chooser);

    // Asks for one existing file. `chosen` runs later, on `context`'s thread and only while
    // `context` exists.
    void openFile(const QString& title, const QStringList& nameFilters, QObject* context,
                  Chosen chosen);
    // Asks where to save a file named `fileName`; `mediaType` picks the dialog's type filter.
    void saveFile(const QString& fileName, const QString& mediaType, QObject* context,
                  Chosen chosen);
    // Offers `content` for download: the save dialog, then the content written where the user
    // chose, off the GUI thread and whole or not at all (a file already there stays if anything
    // fails). `done` runs as `chosen` does.
    void download(const QString& fileName, const QString& mediaType, QByteArray content,
                  QObject* context, std::function<void(Download)> done);

    // The window's dialog reports the outcome of the request it showed; an empty URL: cancelled.
    Q_INVOKABLE void answer(int requestId, const QUrl& file);

signals:
    // For the window's dialog: show this request in place of any it shows.
    void dialogRequested(int requestId, bool save, const QString& title,
                         const QStringList& nameFilters, const QUrl& suggestedFile);
    // For the window's dialog: the caller of the request it shows is gone; close it.
    void dialogWithdrawn(int requestId);

private:
    void ask(Request request, QObject* context, Chosen chosen);
    // Answers the request the window's dialog shows, if any.
    void answerShown(std::optional<QUrl> file);

    Chooser m_chooser;
    int m_lastRequest = 0;
    // The request the window's dialog shows (0: none), and what runs with its answer.
    int m_shownRequest = 0;
    engine::Continuation<std::optional<QUrl>> m_shownChosen;
    QMetaObject::Connection m_shownCallerGone;
};

} // namespace clavora::ui
