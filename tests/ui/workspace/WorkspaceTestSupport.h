#pragma once

#include "FileDialogs.h"

#include <QObject>
#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>

class QQuickItem;

// What the workspace's Qt Quick tests need beyond TestCase: typing any text, answering the
// file-open and save dialogs, reading the clipboard, files on disk, and stores that fail on
// demand.
class WorkspaceTestSupport : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString vaultPassword READ vaultPassword CONSTANT)

public:
    explicit WorkspaceTestSupport(QString dataHome, QObject* parent = nullptr);

    // Answers the services' file dialogs with the answers queued below.
    clavora::ui::FileDialogs::Chooser dialogChooser();

    QString vaultPassword() const { return QStringLiteral("Mot-de-passe-42"); }

    // One key event per character to the item's window, after giving the item the focus.
    Q_INVOKABLE bool type(QQuickItem* item, const QString& text);

    // The next file-open dialog answers this file; an empty URL cancels it.
    Q_INVOKABLE void answerNextOpenDialog(const QUrl& file);
    // The next save dialog answers this file; an empty URL cancels it.
    Q_INVOKABLE void answerNextSaveDialog(const QUrl& file);
    // The file name the last save dialog suggested (without its folder), and its folder.
    Q_INVOKABLE QString lastSuggestedName() const { return m_suggestedName; }
    Q_INVOKABLE QString lastSuggestedFolder() const { return m_suggestedFolder; }
    Q_INVOKABLE int savesAnswered() const { return m_savesAnswered; }
    Q_INVOKABLE int opensAnswered() const { return m_opensAnswered; }

    // The links handed to the system's browser, oldest first.
    Q_INVOKABLE QStringList openedLinks() const { return m_openedLinks; }
    void recordOpenedLink(const QUrl& url) { m_openedLinks.append(url.toString()); }

    // A file in the test's folder holding `text` as UTF-8.
    Q_INVOKABLE QUrl writeFile(const QString& name, const QString& text);
    Q_INVOKABLE QUrl fileUrl(const QString& name) const;
    // A file named `name` in a folder that cannot be written to: a read-only folder, or, where
    // permissions do not hold (running as root), a folder path that is in fact a plain file.
    Q_INVOKABLE QUrl unwritableFileUrl(const QString& name);
    // A file in the test's folder of exactly `size` bytes, every byte value present.
    Q_INVOKABLE QUrl writeBinaryFile(const QString& name, qint64 size);
    // Whether two files hold the same bytes (false when either cannot be read).
    Q_INVOKABLE bool sameBytes(const QUrl& first, const QUrl& second) const;
    // The raw bytes of a file, as Latin-1 text (so a byte-order mark would show), or null.
    Q_INVOKABLE QVariant readBytes(const QUrl& file) const;
    Q_INVOKABLE QString readUtf8(const QUrl& file) const;

    Q_INVOKABLE QString clipboardText() const;
    Q_INVOKABLE QString clipboardHint() const;
    Q_INVOKABLE void setClipboardText(const QString& text);

    // Every store fails while broken: their folders are replaced by plain files.
    Q_INVOKABLE bool breakStores();
    Q_INVOKABLE bool repairStores();

    // The user's download folder in the test's home ($HOME/Downloads), made when first asked.
    Q_INVOKABLE QString downloadFolder() const;

    // The UTC date the backup name should carry now.
    Q_INVOKABLE QString utcDate() const;

private:
    QString m_dataHome;
    QTemporaryDir m_files;
    QQueue<QUrl> m_openAnswers;
    QQueue<QUrl> m_saveAnswers;
    QString m_suggestedName;
    QString m_suggestedFolder;
    int m_savesAnswered = 0;
    int m_opensAnswered = 0;
    QStringList m_moved;
    QStringList m_openedLinks;
};
