// A second running instance of the program for the tests of several instances at once, driven
// by its arguments; it reports on its standard output, one line per event.
//
//   save-loop <password> <count>   unlocks, then saves <count> times, each save adding one
//                                   entry "e<i>"; prints "saved <i>" once save i is done
//   hold-write <salt>              starts a vault write that puts <salt> first, prints
//                                   "holding" once the salt is in the item store, then waits
//                                   (mid-write) until it is killed

#include "CommandBridge.h"
#include "ItemStore.h"
#include "storage/RedundantStore.h"
#include "storage/StorageKeys.h"
#include "vault/VaultOperations.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

using namespace clavora;

namespace {

void report(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int saveLoop(engine::RedundantStore& store, const QString& password, int count)
{
    (void)engine::runStartupTest(store);
    auto session = engine::unlockVault(store, password);
    if (!session) {
        report("unlock failed " + session.error().message.toUtf8());
        return 1;
    }
    for (int i = 1; i <= count; ++i) {
        engine::VaultDocument next = session.value()->document;
        engine::Json entries = *next.passwords;
        entries.push_back({{"id", QStringLiteral("e%1").arg(i).toStdString()},
                           {"site", "s"},
                           {"username", "u"},
                           {"password", "p"},
                           {"notes", ""},
                           {"createdAt", i},
                           {"updatedAt", i}});
        next.passwords = std::make_shared<const engine::Json>(std::move(entries));
        if (auto saved = engine::persistDocument(store, *session.value(), next); !saved) {
            report("save failed " + saved.error().message.toUtf8());
            continue;
        }
        report("saved " + QByteArray::number(i));
    }
    return 0;
}

int holdWrite(engine::RedundantStore& store, const QString& salt)
{
    engine::RedundantStore::SlowGroup group;
    group.ready = {{engine::keys::vaultSalt, salt}};
    group.madeKeys = {engine::keys::vaultIv};
    group.make = [salt]() -> engine::Result<QList<engine::StoredItem>> {
        // Made beside the first writes: wait until they are out, then stay mid-write.
        for (;;) {
            const auto held = host::ItemStore::read(engine::keys::vaultSalt);
            const auto* value = std::get_if<std::optional<QString>>(&held);
            if (value && *value == salt)
                break;
            QThread::msleep(5);
        }
        report("holding");
        for (;;)
            QThread::sleep(60);
    };
    (void)store.writeItems(group);
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const host::CommandBridge bridge([](const QUrl&) { return false; });
    auto store = engine::RedundantStore::openDefault(bridge.invoker());
    if (arguments.size() == 4 && arguments[1] == QLatin1String("save-loop"))
        return saveLoop(*store, arguments[2], arguments[3].toInt());
    if (arguments.size() == 3 && arguments[1] == QLatin1String("hold-write"))
        return holdWrite(*store, arguments[2]);
    report("usage: save-loop <password> <count> | hold-write <salt>");
    return 2;
}
