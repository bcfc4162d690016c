#include "AppServices.h"

#include "PreparedEntries.h"
#include "vault/SecurityCode.h"

namespace clavora::ui {

AppServices::AppServices(engine::VaultController* vault, host::InvokeHost invokeHost,
                         QObject* parent)
    : QObject(parent), m_vault(vault), m_fileDialogs(new FileDialogs(this)),
      m_invokeHost(std::move(invokeHost))
{
    // From the first unlock on, the entry list is prepared beside each list on the worker.
    if (vault)
        prepareEntriesOnWorker(*vault);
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
