#pragma once

#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QVariantMap>

class QQuickItem;

// What the stored-markup test needs beyond TestCase: a local HTTP listener that counts every
// connection made to it, the stored texts (markup pointing at that listener) and keyboard input.
class MarkupTestSupport : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString listenerAddress READ listenerAddress CONSTANT)
    Q_PROPERTY(QVariantMap stored READ stored CONSTANT)
    Q_PROPERTY(QString seededPassword READ seededPassword CONSTANT)
    Q_PROPERTY(int connections READ connections NOTIFY connectionsChanged)
    Q_PROPERTY(QStringList requestLines READ requestLines NOTIFY connectionsChanged)

public:
    explicit MarkupTestSupport(QObject* parent = nullptr);

    // "http://127.0.0.1:<port>", the listener's address.
    QString listenerAddress() const;
    // The texts the vault holds, by role: master, question1, question2, site, username,
    // password, notes, fileName. Each is markup that would fetch from the listener if it were drawn
    // as markup.
    QVariantMap stored() const { return m_stored; }
    // The master password, markup too: the recovery shows it.
    QString seededPassword() const { return m_stored.value(QStringLiteral("master")).toString(); }
    int connections() const { return m_connections; }
    // The first line of each request received, for failure messages.
    QStringList requestLines() const { return m_requestLines; }

    Q_INVOKABLE bool type(QQuickItem* item, const QString& text);
    Q_INVOKABLE bool press(QQuickItem* item, int key);

signals:
    void connectionsChanged();

private:
    void accept();

    QTcpServer m_listener;
    QVariantMap m_stored;
    int m_connections = 0;
    QStringList m_requestLines;
};
