#pragma once

#include "FileDialogs.h"

#include <QObject>
#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantList>
#include <functional>

class QQuickItem;

// What the access screen's Qt Quick tests need beyond TestCase: typing any text (accented and
// astral characters included), answering the file-open dialog, the links handed to the system
// and a few files on disk.
class AccessTestSupport : public QObject {
    Q_OBJECT
    Q_PROPERTY(int dialogsAnswered READ dialogsAnswered NOTIFY dialogsAnsweredChanged)
    Q_PROPERTY(QStringList dialogFilters READ dialogFilters NOTIFY dialogsAnsweredChanged)
    Q_PROPERTY(QStringList openedLinks READ openedLinks NOTIFY openedLinksChanged)
    Q_PROPERTY(QUrl validBackup READ validBackup CONSTANT)
    Q_PROPERTY(QString backupPassword READ backupPassword CONSTANT)
    Q_PROPERTY(QString seededPassword READ seededPassword CONSTANT)

public:
    explicit AccessTestSupport(QObject* parent = nullptr);

    // Answers the services' file dialogs in place of a person (see answerNextDialog).
    clavora::ui::FileDialogs::Chooser dialogChooser();

    // One key event per character (a surrogate pair is one character) to the item's window,
    // after giving the item the keyboard focus.
    // False when the item could not take the focus.
    Q_INVOKABLE bool type(QQuickItem* item, const QString& text);
    // A key press and release in the item, after giving it the keyboard focus.
    Q_INVOKABLE bool press(QQuickItem* item, int key);

    // What a screen reader gets, through Qt's accessibility interfaces (see AccessibleNames.h).
    Q_INVOKABLE void activateAccessibility();
    Q_INVOKABLE QStringList badlyNamedControls(QQuickItem* anyItem) const;
    Q_INVOKABLE QString accessibleName(QQuickItem* item) const;
    Q_INVOKABLE QString accessibleValue(QQuickItem* item) const;
    Q_INVOKABLE QString accessibleText(QQuickItem* item) const;

    // The entries of the vault as stored, read by a controller of its own that unlocks the
    // stores with `password`; an empty list when it cannot.
    Q_INVOKABLE QVariantList storedEntries(const QString& password) const;
    using StoredEntriesReader = std::function<QVariantList(const QString& password)>;
    void setStoredEntriesReader(StoredEntriesReader reader) { m_readStored = std::move(reader); }

    // The next file-open dialog answers this file; an empty URL cancels it.
    Q_INVOKABLE void answerNextDialog(const QUrl& file);
    // A file in the test's folder holding `text` as UTF-8.
    Q_INVOKABLE QUrl writeFile(const QString& name, const QString& text);

    int dialogsAnswered() const { return m_dialogsAnswered; }
    QStringList dialogFilters() const { return m_dialogFilters; }
    QStringList openedLinks() const { return m_openedLinks; }
    QUrl validBackup() const { return m_validBackup; }
    QString backupPassword() const;
    QString seededPassword() const;

    void recordOpenedLink(const QUrl& url);
    void setValidBackup(const QUrl& file) { m_validBackup = file; }
    QString folder() const { return m_files.path(); }

signals:
    void dialogsAnsweredChanged();
    void openedLinksChanged();

private:
    QTemporaryDir m_files;
    QQueue<QUrl> m_dialogAnswers;
    int m_dialogsAnswered = 0;
    QStringList m_dialogFilters;
    QStringList m_openedLinks;
    QUrl m_validBackup;
    StoredEntriesReader m_readStored;
};
