#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

namespace clavora::ui {

// The file-open dialog as a service, so that tests can answer it in place of a person. A screen
// asks with openFile() and hears the answer through fileChosen() or dialogCancelled(). Without a
// chooser, the window's own dialog (QtQuick.Dialogs, in Main.qml) shows the request and answers
// it through answer().
class FileDialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Where the dialog opens: the download folder, where backups are saved, else home.
    Q_PROPERTY(QUrl startFolder READ startFolder CONSTANT)

public:
    // Answers one request: the chosen file, or an empty URL when the dialog is cancelled.
    using Chooser = std::function<QUrl(const QString& title, const QStringList& nameFilters)>;

    // The one instance of the process, made on first use.
    static FileDialogs* instance();
    static FileDialogs* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    static QUrl startFolder();

    // Replaces the system dialog; an empty chooser brings it back.
    void setChooser(Chooser chooser);

    // Asks for one existing file; `nameFilters` as QtQuick.Dialogs takes them
    // ("Sauvegarde (*.json)"). Returns the request number that the answer carries. The answer
    // always comes later, from the event loop.
    Q_INVOKABLE int openFile(const QString& title, const QStringList& nameFilters);
    // The window's dialog reports the outcome of a request it showed; an empty URL: cancelled.
    Q_INVOKABLE void answer(int requestId, const QUrl& file);

signals:
    // For the window's dialog: show this request.
    void dialogRequested(int requestId, const QString& title, const QStringList& nameFilters);
    void fileChosen(int requestId, const QUrl& file);
    void dialogCancelled(int requestId);

private:
    explicit FileDialogs(QObject* parent);

    Chooser m_chooser;
    int m_nextRequestId = 1;
};

} // namespace clavora::ui
