#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace clavora::ui {

// Reads a chosen private file off the GUI thread and reports back on the thread that asked:
// recordReady() with the new file record, tooLarge() with the alert text, or unreadable(), which
// the panel answers with nothing at all.
class PrivateFileReader : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PrivateFileReader(QObject* parent = nullptr);

    // `file` is a local file URL or path, as the file chooser gives it.
    Q_INVOKABLE void read(const QUrl& file);
    // The "{k} Ko • {when}" line of a stored file.
    Q_INVOKABLE QString details(qint64 size, qint64 createdAtMs) const;
    // The bytes to offer for download; empty when the record's data URL is not one.
    Q_INVOKABLE QByteArray content(const QString& dataUrl) const;
    Q_INVOKABLE QString deleteQuestion() const;

signals:
    void recordReady(const QVariantMap& record);
    void tooLarge(const QString& message);
    void unreadable();
};

} // namespace clavora::ui
