/*
 * Reveals whether stored text gets drawn as markup, by filling it with images and links that point
 * at a loopback listener. The constructor starts the listener first, because its port goes into
 * each text. A fetch then reaches accept(), which counts the connection and later keeps its
 * request line.
 */
#include "MarkupTestSupport.h"

#include "QuickKeys.h"
#include "UnlockedVault.h"

#include <QTcpSocket>

MarkupTestSupport::MarkupTestSupport(QObject* parent) : QObject(parent)
{
    // With no port given, listen() takes a free one, so test programs running side by side don't
    // collide.
    requireSetUp(m_listener.listen(QHostAddress::LocalHost), "the local listener");
    connect(&m_listener, &QTcpServer::newConnection, this, &MarkupTestSupport::accept);

    // Images (fetched as soon as drawn), a link and bold text, each with its own path so that a
    // failure names the element that fetched.
    const QString at = listenerAddress();
    // arg() replaces each occurrence of %1, so one call fills both addresses in question2.
    m_stored = {
        {QStringLiteral("master"), QStringLiteral("<b>Coffre</b><img src=%1/master.png>").arg(at)},
        {QStringLiteral("question1"), QStringLiteral("<img src=\"%1/question1.png\">").arg(at)},
        {QStringLiteral("question2"),
         QStringLiteral(
             "<b>Ville</b> <a href=\"%1/question2\">natale</a> ?<img src=%1/question2.png>")
             .arg(at)},
        {QStringLiteral("site"), QStringLiteral("<b>Banque</b><img src='%1/site.png'>").arg(at)},
        {QStringLiteral("username"),
         QStringLiteral("<a href=\"%1/username\">anne</a><img src=\"%1/username.png\">").arg(at)},
        {QStringLiteral("password"), QStringLiteral("<img src=\"%1/password.png\">").arg(at)},
        {QStringLiteral("notes"),
         QStringLiteral("<b>Note</b>\n<img src=\"%1/notes.png\" width=300 height=300>").arg(at)},
        {QStringLiteral("fileName"), QStringLiteral("<img src=\"%1/file.png\">.txt").arg(at)},
    };
}

QString MarkupTestSupport::listenerAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_listener.serverPort());
}

bool MarkupTestSupport::type(QQuickItem* item, const QString& text)
{
    return typeText(item, text);
}

bool MarkupTestSupport::press(QQuickItem* item, int key)
{
    return pressKey(item, key);
}

void MarkupTestSupport::accept()
{
    while (QTcpSocket* socket = m_listener.nextPendingConnection()) {
        ++m_connections;
        // The empty entry reserves this connection's place: the third gets slot 2 even if its
        // request arrives before the second's.
        m_requestLines.append(QString());
        const qsizetype slot = m_requestLines.size() - 1;
        // The socket stays open and unanswered: only what arrived matters.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, slot] {
            // A partial line waits for a later readyRead; once the slot is filled, the headers
            // that follow are ignored.
            if (m_requestLines[slot].isEmpty() && socket->canReadLine()) {
                m_requestLines[slot] = QString::fromLatin1(socket->readLine()).trimmed();
                emit connectionsChanged();
            }
        });
        // Signals the new count at once, even if no request ever follows.
        emit connectionsChanged();
    }
}

#include "moc_MarkupTestSupport.cpp"
