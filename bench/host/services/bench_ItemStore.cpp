// The host's item store with a vault-sized value, directly and through the command bridge.
#include "BenchMain.h"
#include "CommandBridge.h"
#include "FileIo.h"
#include "ItemStore.h"
#include "TemporaryHome.h"

#include <benchmark/benchmark.h>

using namespace clavora::host;

namespace {

// Saves and reads one 6,000,000-character value under a single key, either by calling the store
// itself or by sending a command through the bridge, so the gap between the two saves is what the
// bridge adds. Each benchmark creates its temporary home before it writes anything and keeps it
// until its loop is over. Times are wall-clock, because waiting for the disk uses no CPU time.
QString largeValue()
{
    QString value(6'000'000, Qt::Uninitialized);
    // The string starts uninitialised, so this loop must write every unit. The index wraps after
    // the alphabet's 64 characters, and 6,000,000 is 93,750 times 64, so the value ends on a whole
    // cycle.
    for (qsizetype i = 0; i < value.size(); ++i)
        value[i] =
            QLatin1Char("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[i % 64]);
    return value;
}

void BM_ItemStoreSave(benchmark::State& state)
{
    TemporaryHome home;
    const QString value = largeValue();
    for (auto _ : state) {
        // A true result means failure here, the reverse of the ok flag in the bridge's reply.
        if (ItemStore::save(QStringLiteral("pw_vault_data"), value))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_ItemStoreSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same text converted whole and written in one go, as a floor for the save above.
void BM_ReplaceFileWithBytes(benchmark::State& state)
{
    TemporaryHome home;
    const QString value = largeValue();
    const std::filesystem::path file = (home.path() + QStringLiteral("/bytes.dat")).toStdString();
    for (auto _ : state) {
        if (replaceFileAtomically(file, value.toUtf8()))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_ReplaceFileWithBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BridgeSave(benchmark::State& state)
{
    TemporaryHome home;
    const CommandBridge bridge([](const QUrl&) { return false; });
    const QString value = largeValue();
    for (auto _ : state) {
        const HostReply reply = bridge.invokeHost(
            commands::saveStorageItem, {{QStringLiteral("key"), QStringLiteral("pw_vault_data")},
                                        {QStringLiteral("value"), value}});
        if (!reply.ok)
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_BridgeSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BridgeRead(benchmark::State& state)
{
    TemporaryHome home;
    const CommandBridge bridge([](const QUrl&) { return false; });
    (void)ItemStore::save(QStringLiteral("pw_vault_data"), largeValue());
    for (auto _ : state) {
        const HostReply reply = bridge.invokeHost(
            commands::readStorageItem, {{QStringLiteral("key"), QStringLiteral("pw_vault_data")}});
        // Taking the text out of the reply is part of the timed work.
        benchmark::DoNotOptimize(reply.value.toString());
    }
}
BENCHMARK(BM_BridgeRead)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, BenchApp::Core);
}
