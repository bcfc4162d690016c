// The redundant store over the three real stores (SQLite local storage, the host's item files
// through the command bridge, the SQLite indexed database) in a temporary data folder.

#include "CommandBridge.h"
#include "storage/RedundantStore.h"
#include "storage/SqliteIndexedDatabase.h"
#include "storage/SqliteLocalStorage.h"
#include "storage/StorageKeys.h"
#include "storage/StoragePaths.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace clavora::engine;

namespace {

// A sealed vault item of the given length: Base64 of random bytes. Each seed gives another
// text, as each save seals the vault under a fresh IV: a store that skips unchanged bytes
// must not be measured writing nothing.
QString base64Value(qsizetype length, quint32 seed = 42)
{
    QByteArray bytes(length / 4 * 3, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64()).left(length);
}

// A temporary home for every store, and the command bridge the program uses.
struct Workspace {
    QTemporaryDir home;
    clavora::host::CommandBridge bridge{[](const QUrl&) { return false; }};

    Workspace() { qputenv("XDG_DATA_HOME", QFile::encodeName(home.path())); }
    std::unique_ptr<RedundantStore> open() { return RedundantStore::openDefault(bridge.invoker()); }
};

void saveItem(benchmark::State& state)
{
    Workspace workspace;
    auto store = workspace.open();
    const QString values[] = {base64Value(state.range(0), 1), base64Value(state.range(0), 2)};
    qint64 round = 0;
    for (auto _ : state) {
        if (!store->saveItem(keys::vaultData, values[round++ % 2]).ok())
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * values[0].size());
}

// One leg alone (range 1: 0 = local storage pieces, 1 = item store, 2 = indexed database), the
// other two absent: where the time of a save goes.
void saveItemOneStore(benchmark::State& state)
{
    Workspace workspace;
    const QString folder = webDataDirectory();
    std::shared_ptr<LocalStorage> local;
    std::shared_ptr<IndexedDatabase> indexed;
    clavora::host::InvokeHost host;
    if (state.range(1) == 0)
        local = SqliteLocalStorage::open(folder + QStringLiteral("/local-storage.sqlite")).value();
    else if (state.range(1) == 1)
        host = workspace.bridge.invoker();
    else
        indexed =
            std::make_shared<SqliteIndexedDatabase>(folder + QStringLiteral("/clavora_db.sqlite"));
    RedundantStore store(local, host, indexed);
    const QString values[] = {base64Value(state.range(0), 1), base64Value(state.range(0), 2)};
    qint64 round = 0;
    for (auto _ : state) {
        if (!store.saveItem(keys::vaultData, values[round++ % 2]).ok())
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * values[0].size());
}

// Range 1: 0 = served by the item store, 1 = its file gone, served by the indexed database.
void readItem(benchmark::State& state)
{
    Workspace workspace;
    auto store = workspace.open();
    const QString value = base64Value(state.range(0));
    if (!store->saveItem(keys::vaultData, value).ok())
        state.SkipWithError("save failed");
    if (state.range(1) == 1)
        QFile::remove(workspace.home.path() + QStringLiteral("/com.clavora.v10/pw_vault_data.dat"));
    for (auto _ : state) {
        auto read = store->readItem(keys::vaultData);
        if (!read || read.value() != value)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(state.iterations() * value.size());
}

// A whole protected group: recovery check, reading the values found, the undo record, the
// three item writes, dropping the record.
void writeVaultRecord(benchmark::State& state)
{
    Workspace workspace;
    auto store = workspace.open();
    const VaultRecord records[] = {
        {base64Value(state.range(0), 1), QStringLiteral("c2FsdHNhbHRzYWx0c2FsdA=="),
         QStringLiteral("aXZpdml2aXZpdml2")},
        {base64Value(state.range(0), 2), QStringLiteral("c2FsdHNhbHRzYWx0c2FsdA=="),
         QStringLiteral("aXZpdml2aXZpdmwy")}};
    if (!store->writeVaultRecord(records[1]).ok()) // so that every round replaces a vault
        state.SkipWithError("write failed");
    qint64 round = 0;
    for (auto _ : state) {
        if (!store->writeItems(RedundantStore::vaultRecordItems(records[round++ % 2])).ok())
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * records[0].encryptedData.size());
}

} // namespace

// 6,000,000 units exceed local storage's 10 MiB quota (2 bytes per unit), so its leg fails and
// the other two carry the item; 4,000,000 fits in all three.
BENCHMARK(saveItem)->Arg(6000000)->Arg(4000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(saveItemOneStore)
    ->Args({4000000, 0})
    ->Args({6000000, 1})
    ->Args({6000000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(readItem)
    ->Args({6000000, 0})
    ->Args({6000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(writeVaultRecord)
    ->Arg(6000000)
    ->Arg(4000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
