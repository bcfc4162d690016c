#include "OfflineNetworkAccess.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>

namespace clavora::ui {

namespace {

Q_LOGGING_CATEGORY(lcNetwork, "clavora.ui.network")

// The address itself may come from a stored value: only a well-known scheme is named.
QString schemeName(const QUrl& url)
{
    static const QStringList known = {QStringLiteral("http"), QStringLiteral("https"),
                                      QStringLiteral("ftp"),  QStringLiteral("data"),
                                      QStringLiteral("ws"),   QStringLiteral("wss"),
                                      QStringLiteral("file")};
    const QString scheme = url.scheme().toLower();
    return known.contains(scheme) ? scheme : QStringLiteral("(other)");
}

// The answer to a refused request: already finished, failed with "access denied", no content.
class RefusedReply final : public QNetworkReply {
public:
    RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request,
                 QObject* parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        setError(ContentAccessDenied, QStringLiteral("Network access is disabled"));
        QIODevice::open(QIODevice::ReadOnly);
        setFinished(true);
        // The requester connects to the reply after receiving it: report on the next turn.
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit errorOccurred(ContentAccessDenied);
                emit finished();
            },
            Qt::QueuedConnection);
    }

    void abort() override {}

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

class OfflineNetworkAccessManager final : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override
    {
        const QUrl& url = request.url();
        // A file address naming a host is a share on another machine (UNC on Windows).
        const bool localFile = url.isLocalFile() && url.host().isEmpty();
        if (url.scheme() == u"qrc" || localFile)
            return QNetworkAccessManager::createRequest(operation, request, outgoingData);
        qCWarning(lcNetwork).noquote() << "refused a network request, scheme" << schemeName(url);
        return new RefusedReply(operation, request, this);
    }
};

// Stateless, so the image reader threads may call it at the same time.
class OfflineNetworkAccessFactory final : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager* create(QObject* parent) override
    {
        return new OfflineNetworkAccessManager(parent);
    }
};

} // namespace

void denyNetworkAccess(QQmlEngine& engine)
{
    // The engine does not own its factory; this one outlives every engine.
    static OfflineNetworkAccessFactory factory;
    engine.setNetworkAccessManagerFactory(&factory);
}

} // namespace clavora::ui
