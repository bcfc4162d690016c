/*
 * Carries out the engine's named commands and turns each outcome into a reply. A call is matched
 * by name, its arguments are checked as text, and only then does it reach the item store or the
 * URL handler. Failures come back as rejections with a message, unknown names included. The one
 * state is the URL handler, set at construction.
 */
#include "CommandBridge.h"

#include "ItemStore.h"

#include <optional>

namespace clavora::host {

namespace {

std::optional<QString> textArgument(const HostArguments& arguments, const QString& name)
{
    const auto it = arguments.constFind(name);
    // The type must match exactly: a number or a null is refused, though QVariant could convert a
    // number to text.
    if (it == arguments.constEnd() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

HostReply argumentError(const QString& command, const QString& name)
{
    return HostReply::rejection(
        QStringLiteral(
            "Arguments invalides pour la commande %1 : « %2 » manque ou n'est pas un texte")
            .arg(command, name));
}

HostReply fromOutcome(const std::optional<HostError>& error)
{
    return error ? HostReply::rejection(error->message) : HostReply::result(true);
}

} // namespace

bool isOpenableExternalUrl(const QString& url)
{
    return url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://")) ||
           url.startsWith(QLatin1String("mailto:")) || url.startsWith(QLatin1String("tel:"));
}

CommandBridge::CommandBridge(UrlHandler openUrl) : m_openUrl(std::move(openUrl)) {}

HostReply CommandBridge::invokeHost(const QString& command, const HostArguments& arguments) const
{
    if (command == commands::saveStorageItem) {
        const auto key = textArgument(arguments, QStringLiteral("key"));
        if (!key)
            return argumentError(command, QStringLiteral("key"));
        const auto value = textArgument(arguments, QStringLiteral("value"));
        if (!value)
            return argumentError(command, QStringLiteral("value"));
        return fromOutcome(ItemStore::save(*key, *value));
    }
    if (command == commands::readStorageItem) {
        const auto key = textArgument(arguments, QStringLiteral("key"));
        if (!key)
            return argumentError(command, QStringLiteral("key"));
        auto outcome = ItemStore::read(*key);
        if (auto* error = std::get_if<HostError>(&outcome))
            return HostReply::rejection(error->message);
        const auto& text = std::get<std::optional<QString>>(outcome);
        // An outcome without text is still a success, answered as null, so the caller can tell it
        // from an empty string and from a read error.
        return HostReply::result(text ? QVariant(*text) : HostReply::null());
    }
    if (command == commands::removeStorageItem) {
        const auto key = textArgument(arguments, QStringLiteral("key"));
        if (!key)
            return argumentError(command, QStringLiteral("key"));
        return fromOutcome(ItemStore::remove(*key));
    }
    if (command == commands::openExternalLink) {
        const auto url = textArgument(arguments, QStringLiteral("url"));
        if (!url)
            return argumentError(command, QStringLiteral("url"));
        if (!isOpenableExternalUrl(*url))
            return HostReply::rejection(QStringLiteral(
                "Lien refusé: seuls les liens http, https, mailto et tel s'ouvrent"));
        // The prefix test sees only the scheme; strict parsing then turns down malformed text that
        // the tolerant mode would try to repair.
        const QUrl parsed(*url, QUrl::StrictMode);
        // The handler is tested before it is called, since calling an empty std::function throws.
        // The handler's own refusal gives the same rejection.
        if (!parsed.isValid() || !m_openUrl || !m_openUrl(parsed))
            return HostReply::rejection(QStringLiteral("Impossible d'ouvrir le lien"));
        return HostReply::result(true);
    }
    return HostReply::rejection(QStringLiteral("Commande inconnue: %1").arg(command));
}

InvokeHost CommandBridge::invoker() const
{
    // Captures the bridge by pointer, so the bridge must outlive every copy of this function.
    return [this](const QString& command, const HostArguments& arguments) {
        return invokeHost(command, arguments);
    };
}

} // namespace clavora::host
