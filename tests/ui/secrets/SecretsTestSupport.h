#pragma once

#include "FileDialogs.h"

#include <QHash>
#include <QObject>
#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>

class QQuickItem;
class QQuickWindow;

// The secrets of the memory test and the means to use them without leaving copies of the test's
// own: each is made at run time, kept masked, typed one character at a time, and never handed
// to the QML as text. counts() scans the whole process for them.
class SecretsTestSupport : public QObject {
    Q_OBJECT

public:
    explicit SecretsTestSupport(QObject* parent = nullptr);
    ~SecretsTestSupport() override;

    // Answers the services' file dialogs with the queued answers.
    clavora::ui::FileDialogs::Chooser dialogChooser();

    // A new random secret under this name. `lowerCase` makes one that trimming, lower-casing and
    // accent removal leave as it is (recovery answers are kept in that form).
    void makeSecret(const QString& name, bool lowerCase = false);
    // The secret in clear, for the set-up only; the caller wipes it.
    QString revealForSetUp(const QString& name) const;

    // Types the named secret into the item, one key event per character.
    Q_INVOKABLE bool typeSecret(QQuickItem* item, const QString& name);
    Q_INVOKABLE bool type(QQuickItem* item, const QString& text);
    Q_INVOKABLE bool press(QQuickItem* item, int key);
    // A key with modifiers (Qt.ControlModifier) sent to the item that has the focus.
    Q_INVOKABLE void shortcut(QQuickWindow* window, int key, int modifiers);

    // Takes a secret the program made (the generated password) from an item's text property.
    Q_INVOKABLE bool adoptSecret(const QString& name, QObject* item, const QString& property);
    // Whether the clipboard's text is the named secret, and whether it carries the secret mark.
    Q_INVOKABLE bool clipboardHolds(const QString& name) const;
    Q_INVOKABLE bool clipboardMarkedSecret() const;
    Q_INVOKABLE bool clipboardEmpty() const;
    Q_INVOKABLE void clearClipboard();

    // Copies of every secret in the process: {name: [utf8, utf16]}.
    Q_INVOKABLE QVariantMap counts();
    // The names of the secrets with a copy, with their counts, or "" when there is none.
    Q_INVOKABLE QString leftovers();
    Q_INVOKABLE QString lastScanSummary() const { return m_lastSummary; }
    // With SECRETS_TEST_PAUSE=<seconds> in the environment: prints the process id and the
    // secrets in clear, then waits, so that an outside scanner can count them too. For a person
    // checking the scanner by hand; does nothing otherwise.
    Q_INVOKABLE void pauseForOutsideScan(const QString& flow);

    // The scanner's own check: a secret left on purpose in a small heap block (UTF-16), a large
    // block (UTF-8 and UTF-16) and on the stack must be found, and found no more once wiped.
    Q_INVOKABLE QString scannerSelfCheck();

    // File dialogs: the next open-file request answers this file.
    Q_INVOKABLE void answerNextDialog(const QUrl& file);
    // A CSV export whose one row holds the named secret as its password.
    Q_INVOKABLE QUrl writeCsvWithSecret(const QString& name);
    Q_INVOKABLE QUrl writeTextFile(const QString& fileName, const QString& text);

private:
    struct Secret {
        QByteArray maskedUtf8;
        QByteArray maskedUtf16;
    };
    QString unmasked(const Secret& secret) const;
    // With SECRETS_TEST_TRACE in the environment, each copy found is printed with its mapping
    // and the bytes around it, for tracing where it comes from.
    static void describeHit(const QString& name, bool utf16, quintptr address, qsizetype length);
    void store(const QString& name, QStringView clear);

    QHash<QString, Secret> m_secrets;
    QStringList m_order;
    QQueue<QUrl> m_dialogAnswers;
    QTemporaryDir m_files;
    QString m_lastSummary;
};
