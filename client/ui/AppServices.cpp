#include "AppServices.h"

#include "PreparedEntries.h"
#include "vault/SecurityCode.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace clavora::ui {

namespace {
AppServices* g_instance = nullptr;
}

AppServices::AppServices(engine::VaultController* vault, host::InvokeHost invokeHost,
                         QObject* parent)
    : QObject(parent), m_vault(vault), m_invokeHost(std::move(invokeHost))
{
    g_instance = this;
    // From the first unlock on, the entry list is prepared beside each list on the worker.
    if (vault)
        prepareEntriesOnWorker(*vault);
}

AppServices::~AppServices()
{
    if (g_instance == this)
        g_instance = nullptr;
}

AppServices* AppServices::create(QQmlEngine*, QJSEngine*)
{
    Q_ASSERT_X(g_instance, "AppServices", "the program makes the services before loading QML");
    // The program owns the services; the QML engine must not delete them.
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

QString AppServices::initialSecurityCode() const
{
    return engine::initialSecurityCode();
}

bool AppServices::openExternalLink(const QString& url) const
{
    const host::HostReply reply =
        m_invokeHost(host::commands::openExternalLink, {{QStringLiteral("url"), url}});
    return reply.ok;
}

} // namespace clavora::ui

#include "moc_AppServices.cpp"
