#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

namespace clavora::ui {

// Offers content for download: a save dialog opens in the user's download folder with the file
// name filled in, and the content is written where the user chose. Tests answer the dialog
// through a chooser in place of a person. Without a chooser, the workspace's own save dialog
// (QtQuick.Dialogs) shows each request and answers it through answer().
class Downloads : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Answers one request with the chosen file, or an empty URL when the dialog is cancelled.
    using Chooser = std::function<QUrl(const QUrl& suggestedFile, const QStringList& nameFilters)>;

    static Downloads* instance();
    static Downloads* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    // Replaces the save dialog; an empty chooser brings it back.
    void setChooser(Chooser chooser);

    // Offers `content` under `fileName`; `mediaType` picks the dialog's type filter. Returns the
    // request number; the outcome comes later through saved() or notSaved().
    int offer(const QString& fileName, const QString& mediaType, const QByteArray& content);

    // The download folder, where the dialog opens (the home folder when there is none).
    static QUrl downloadFolder();

    // The window's save dialog reports the outcome of a request it showed; an empty URL:
    // cancelled.
    Q_INVOKABLE void answer(int requestId, const QUrl& file);

signals:
    // For the window's save dialog: show this request.
    void dialogRequested(int requestId, const QUrl& folder, const QUrl& suggestedFile,
                         const QStringList& nameFilters);
    void saved(int requestId, const QString& path);
    // Cancelled, or the file could not be written.
    void notSaved(int requestId);
    // The file could not be written (before notSaved).
    void writeFailed(int requestId);

private:
    explicit Downloads(QObject* parent);

    Chooser m_chooser;
    QHash<int, QByteArray> m_pending;
    int m_nextRequestId = 1;
};

} // namespace clavora::ui
