#include "PrivateFileReader.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <new>

namespace clavora::ui {

PrivateFileReader::PrivateFileReader(QObject* parent) : QObject(parent) {}

void PrivateFileReader::read(const QString& path, Done done)
{
    // A watcher owned by this object delivers the outcome on this object's thread, and is
    // dropped with it, so a reader deleted meanwhile answers nothing.
    auto* watcher = new QFutureWatcher<PrivateFileReadResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, done = std::move(done)] {
        // Moved out, not copied: the record holds the whole file as Base64.
        PrivateFileReadResult result = watcher->future().takeResult();
        watcher->deleteLater();
        done(std::move(result));
    });
    watcher->setFuture(QtConcurrent::run([path]() -> PrivateFileReadResult {
        try {
            return readPrivateFile(path);
        } catch (const std::bad_alloc&) {
            return PrivateFileUnreadable{};
        }
    }));
}

} // namespace clavora::ui

#include "moc_PrivateFileReader.cpp"
