/*
 * Sends saves, reads and removals of single items to the host as commands and reduces its replies
 * to a bool or an optional string. Each request passes through callHost, and both kinds of read
 * share askForItem, which logs rejections. Saves and removals succeed only on a reply of true,
 * while reads distinguish text, null and anything else.
 */
#include "EngineLogging.h"
#include "storage/RedundantStore.h"

namespace clavora::engine {

namespace commands = clavora::host::commands;
using clavora::host::HostReply;

namespace {

const QString kHostSaveFailed = QStringLiteral("Sauvegarde du fichier hôte impossible.");
const QString kHostReadFailed =
    QStringLiteral("Stockage de l'hôte indisponible (read_storage_item).");
const QString kHostRemoveFailed =
    QStringLiteral("Suppression du fichier hôte impossible (remove_storage_item).");

// The cause of a host reply that is not the expected `true`; never the value it carried.
QString replyCause(const HostReply& reply)
{
    // A rejection carries its message in value, whereas an accepted reply may carry a stored item,
    // which must stay out of the log.
    if (!reply.ok)
        return reply.value.toString();
    return QStringLiteral("réponse inattendue de l'hôte");
}

HostReply callHost(const clavora::host::InvokeHost& invokeHost, const QString& command,
                   const clavora::host::HostArguments& arguments)
{
    // An unset callback becomes an ordinary rejection, so callers need just one failure path.
    if (!invokeHost)
        return HostReply::rejection(QStringLiteral("Hôte indisponible"));
    return invokeHost(command, arguments);
}

// The item store's answer to a read of the key; a rejection is logged.
HostReply askForItem(const clavora::host::InvokeHost& invokeHost, const QString& key)
{
    HostReply reply = callHost(invokeHost, commands::readStorageItem,
                               clavora::host::HostArguments{{QStringLiteral("key"), key}});
    if (!reply.ok)
        qCWarning(lcStorage).noquote() << kHostReadFailed << replyCause(reply);
    return reply;
}

} // namespace

bool RedundantStore::saveHostItem(const QString& key, const QString& value)
{
    const HostReply reply =
        callHost(m_invokeHost, commands::saveStorageItem,
                 clavora::host::HostArguments{{QStringLiteral("key"), key},
                                              {QStringLiteral("value"), value}});
    if (reply.isTrue())
        return true;
    qCWarning(lcStorage).noquote() << kHostSaveFailed << replyCause(reply);
    return false;
}

// The flag is set on failure but never cleared, so restoreByDigest can pass the same one through
// several reads; the caller must start it at false. A null reply means plain absence and leaves
// the flag alone.
std::optional<QString> RedundantStore::readHostItem(const QString& key, bool* failed)
{
    const HostReply reply = askForItem(m_invokeHost, key);
    if (!reply.ok) {
        if (failed)
            *failed = true;
        return std::nullopt;
    }
    if (reply.isText())
        return reply.value.toString();
    if (!reply.isNull()) {
        // A fresh reply with no value is passed instead of the real one: ok selects the fixed text
        // in replyCause, and the unexpected value never gets there.
        qCWarning(lcStorage).noquote() << kHostReadFailed << replyCause(HostReply{true, {}});
        if (failed)
            *failed = true;
    }
    return std::nullopt;
}

// A rejection or a non-null reply gives false, so healing writes to the host only after it has
// answered null.
bool RedundantStore::hostLacks(const QString& key)
{
    const HostReply reply = askForItem(m_invokeHost, key);
    return reply.ok && reply.isNull();
}

bool RedundantStore::removeHostItem(const QString& key)
{
    const HostReply reply = callHost(m_invokeHost, commands::removeStorageItem,
                                     clavora::host::HostArguments{{QStringLiteral("key"), key}});
    if (reply.isTrue())
        return true;
    qCWarning(lcStorage).noquote() << kHostRemoveFailed << replyCause(reply);
    return false;
}

} // namespace clavora::engine
