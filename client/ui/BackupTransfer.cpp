/*
 * Moves backup text between files and the engine. An import goes from the file chooser through a
 * size check and a background read to the import callback; an export asks the vault for encoded
 * bytes and hands them to the save dialog. Both are asynchronous, so the export checks its vault
 * and dialogs again once the bytes arrive.
 */
#include "BackupTransfer.h"

#include "FileDialogs.h"
#include "TextFileReader.h"
#include "vault/VaultController.h"

#include <QPointer>

namespace clavora::ui {

namespace {
const QString kBackupMediaType = QStringLiteral("application/json");
} // namespace

BackupTransfer::BackupTransfer(QObject* parent) : QObject(parent) {}

void BackupTransfer::chooseFile(const QString& title, const QString& nameFilter, Finished finished)
{
    if (!m_dialogs)
        return;
    // The callback can hold a bare this because this is also the context, and the answer runs only
    // while the context exists.
    m_dialogs->openFile(title, {nameFilter}, this,
                        [this, finished = std::move(finished)](std::optional<QUrl> file) {
                            if (file)
                                importFile(*file, finished);
                        });
}

void BackupTransfer::importFile(const QUrl& file, Finished finished)
{
    // A URL that is not a local file returns without running finished, so callers must not depend
    // on an answer.
    if (!file.isLocalFile())
        return;
    const QString path = file.toLocalFile();
    if (TextFileReader::isTooLarge(path)) {
        finished(false);
        return;
    }
    TextFileReader::readInBackground(
        path, this, [this, finished = std::move(finished)](std::optional<QString> text) {
            if (text)
                importText(*text, finished);
        });
}

void BackupTransfer::importText(const QString& text, Finished finished)
{
    if (!m_import)
        return;
    // The engine may answer after this object has gone (the screen left meanwhile).
    m_import(text, [self = QPointer<BackupTransfer>(this),
                    finished = std::move(finished)](bool accepted) {
        if (self)
            finished(accepted);
    });
}

void BackupTransfer::exportBackup(engine::VaultController* vault, std::function<void()> notWritten)
{
    if (!vault)
        return;
    // Encoded on the worker: a vault's backup is tens of megabytes of text.
    vault->exportBackupUtf8(this, [this, vault = QPointer<engine::VaultController>(vault),
                                   notWritten = std::move(notWritten)](const QVariant& bytes) {
        // Anything but a byte array means there is no backup to offer. The vault is needed again
        // for the file name and may be gone by now.
        if (bytes.typeId() != QMetaType::QByteArray || !vault || !m_dialogs)
            return;
        m_dialogs->download(vault->backupFileName(), kBackupMediaType, bytes.toByteArray(), this,
                            [notWritten](FileDialogs::Download outcome) {
                                if (outcome == FileDialogs::Download::NotWritten)
                                    notWritten();
                            });
    });
}

} // namespace clavora::ui

#include "moc_BackupTransfer.cpp"
