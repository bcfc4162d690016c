// A second running instance of the program for the tests of several instances at once, driven
// by its arguments; it reports on its standard output, one line per event.
//
//   save-loop <password> <count>   unlocks, then saves <count> times, each save adding one
//                                   entry "e<i>"; prints "saved <i>" once save i is done
//   hold-write <salt>              starts a vault write that puts <salt> first, prints
//                                   "holding" once the salt is in the item store, then waits
//                                   (mid-write) until it is killed
//   put-loop <file>                 puts into the indexed database <file>, for ever, values
//                                   of about a megabyte under one key, each one letter repeated
//                                   (a, b, c, … in turn) with a length that changes every other
//                                   put; prints "put <i>" once put i is done

#include "CommandBridge.h"
#include "ItemStore.h"
#include "storage/RedundantStore.h"
#include "storage/SqliteIndexedDatabase.h"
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

[[noreturn]] void putLoop(const QString& file)
{
    engine::SqliteIndexedDatabase database(file);
    for (int i = 1;; ++i) {
        const QString value(1000000 + (i / 2 % 3) * 70000, QChar(u'a' + i % 26));
        if (auto put = database.put(engine::keys::vaultData, value); !put)
            report("put failed " + put.error().message.toUtf8());
        else
            report("put " + QByteArray::number(i));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("put-loop"))
        putLoop(arguments[2]);
    const host::CommandBridge bridge([](const QUrl&) { return false; });
    auto store = engine::RedundantStore::openDefault(bridge.invoker());
    if (arguments.size() == 4 && arguments[1] == QLatin1String("save-loop"))
        return saveLoop(*store, arguments[2], arguments[3].toInt());
    if (arguments.size() == 3 && arguments[1] == QLatin1String("hold-write"))
        return holdWrite(*store, arguments[2]);
    report("usage: save-loop <password> <count> | hold-write <salt> | put-loop <file>");
    return 2;
}
