#pragma once

#include "FileDialogs.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

namespace clavora::engine {
class VaultController;
}

namespace clavora::ui {

// A vault's backup file both ways: offered for download from the open vault, and read from a
// chosen file and handed to the engine (the workspace's import, the access screen's restore).
// Every answer comes on this object's thread and is dropped when it is gone.
class BackupTransfer : public QObject {
    Q_OBJECT

public:
    // Hands a backup text to the engine; `done` runs with whether it was taken.
    using Import = std::function<void(const QString& text, std::function<void(bool)> done)>;
    using Finished = std::function<void(bool accepted)>;

    explicit BackupTransfer(QObject* parent = nullptr);

    // The dialogs that choose files; without them nothing is chosen or offered.
    void setDialogs(FileDialogs* dialogs) { m_dialogs = dialogs; }
    void setImport(Import import) { m_import = std::move(import); }

    // Opens the file chooser; a chosen file goes to importFile(), a cancelled one does nothing.
    void chooseFile(const QString& title, const QString& nameFilter, Finished finished);
    // Reads a chosen backup file off the GUI thread and imports its text. A file far beyond any
    // backup is refused at once without being read; one that cannot be read changes nothing and
    // finishes nothing.
    void importFile(const QUrl& file, Finished finished);
    void importText(const QString& text, Finished finished);

    // Offers the vault's backup for download under its dated name; `notWritten` runs when the
    // chosen file could not be written. A backup that cannot be produced is simply not offered.
    void exportBackup(engine::VaultController* vault, std::function<void()> notWritten);

private:
    QPointer<FileDialogs> m_dialogs;
    Import m_import;
};

} // namespace clavora::ui
