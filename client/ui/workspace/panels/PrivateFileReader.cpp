#include "PrivateFileReader.h"

#include "PrivateFileRecord.h"
#include "vault/VaultDocument.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace clavora::ui {

PrivateFileReader::PrivateFileReader(QObject* parent) : QObject(parent) {}

void PrivateFileReader::read(const QUrl& file)
{
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    // A watcher owned by this object delivers the outcome on this object's thread, and is
    // dropped with it, so a reader deleted meanwhile receives nothing.
    auto* watcher = new QFutureWatcher<PrivateFileReadResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const PrivateFileReadResult result = watcher->result();
        watcher->deleteLater();
        if (const auto* record = std::get_if<engine::Json>(&result))
            emit recordReady(engine::listToVariant(engine::Json::array({*record})).first().toMap());
        else if (std::holds_alternative<PrivateFileTooLarge>(result))
            emit tooLarge(privateFileTooLargeMessage());
        else
            emit unreadable();
    });
    watcher->setFuture(QtConcurrent::run([path] { return readPrivateFile(path); }));
}

QString PrivateFileReader::details(qint64 size, qint64 createdAtMs) const
{
    return privateFileDetails(size, createdAtMs);
}

QByteArray PrivateFileReader::content(const QString& dataUrl) const
{
    return dataUrlContent(dataUrl).value_or(QByteArray());
}

QString PrivateFileReader::deleteQuestion() const
{
    return privateFileDeleteQuestion();
}

} // namespace clavora::ui
