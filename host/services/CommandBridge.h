#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <functional>

namespace clavora::host {

// Commands take and answer JSON values, held in QVariants: a JSON string is a QString, null is
// a std::nullptr_t, true/false a bool, an object a QVariantMap. In-process, a vault-sized text
// then passes by reference instead of being converted twice (QJsonValue copies large strings
// slowly).
using HostArguments = QVariantMap;

// A command's answer: its JSON result, or a rejection carrying a JSON string.
struct HostReply {
    bool ok = false;
    QVariant value;

    static HostReply result(QVariant v) { return {true, std::move(v)}; }
    static HostReply rejection(const QString& message) { return {false, QVariant(message)}; }
    static QVariant null() { return QVariant::fromValue(nullptr); }

    bool isText() const { return value.typeId() == QMetaType::QString; }
    bool isNull() const { return value.typeId() == QMetaType::Nullptr; }
    bool isTrue() const { return ok && value.typeId() == QMetaType::Bool && value.toBool(); }
};

// How the engine reaches the host: a command name and a JSON object of named arguments.
using InvokeHost = std::function<HostReply(const QString& command, const HostArguments& arguments)>;

// Hands an accepted URL to the system's default handler; answers whether it was taken.
using UrlHandler = std::function<bool(const QUrl& url)>;

namespace commands {
inline const QString saveStorageItem = QStringLiteral("save_storage_item");
inline const QString readStorageItem = QStringLiteral("read_storage_item");
inline const QString removeStorageItem = QStringLiteral("remove_storage_item");
inline const QString openExternalLink = QStringLiteral("open_external_link");
} // namespace commands

// Only web and contact links leave the program; file:, javascript: and the rest never do.
bool isOpenableExternalUrl(const QString& url);

// The in-process command table. It holds exactly the three storage commands and the open-link
// command, and checks every argument before a command touches the disk.
class CommandBridge {
public:
    explicit CommandBridge(UrlHandler openUrl);

    HostReply invokeHost(const QString& command, const HostArguments& arguments = {}) const;

    // The bridge as the engine takes it.
    InvokeHost invoker() const;

private:
    UrlHandler m_openUrl;
};

} // namespace clavora::host
