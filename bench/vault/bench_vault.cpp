// Unlock and save of a large vault (2,000 entries and three 1 MiB files: a vault item of about
// 6.2 million characters) through the three
// real stores in a temporary folder, beside the costs they are measured against: one key
// derivation, and encoding + sealing + writing the sealed text once to a file with a flush.
#include "BenchMain.h"
#include "CommandBridge.h"
#include "FileIo.h"
#include "TemporaryHome.h"
#include "crypto/Base64.h"
#include "crypto/CipherEnvelope.h"
#include "crypto/Random.h"
#include "crypto/Uuid.h"
#include "vault/VaultOperations.h"

#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sys/resource.h>
#include <vector>

using namespace clavora::engine;

namespace {

const QString kPassword = QStringLiteral("banc d'essai");

Json largeEntries()
{
    Json entries = Json::array();
    for (int i = 0; i < 2000; ++i) {
        entries.push_back(
            {{"id", newUuidV4().toStdString()},
             {"site", "site-" + std::to_string(i) + ".example.org"},
             {"username", "utilisateur" + std::to_string(i) + "@example.org"},
             {"password", toBase64Ascii(randomBytes(12))},
             {"notes", i % 10 == 0 ? "Une note un peu plus longue, avec des accents: éàü." : ""},
             {"createdAt", 1700000000000LL + i},
             {"updatedAt", 1700000000000LL + i}});
    }
    return entries;
}

Json largeFiles()
{
    Json files = Json::array();
    for (int i = 0; i < 3; ++i) {
        files.push_back({{"id", newUuidV4().toStdString()},
                         {"name", "fichier-" + std::to_string(i) + ".bin"},
                         {"type", "application/octet-stream"},
                         {"size", 1 << 20},
                         {"dataUrl", "data:application/octet-stream;base64," +
                                         toBase64Ascii(randomBytes(1 << 20))},
                         {"createdAt", 1700000000000LL}});
    }
    return files;
}

struct LargeVault {
    TemporaryHome home;
    clavora::host::CommandBridge bridge{[](const QUrl&) { return false; }};
    std::unique_ptr<RedundantStore> store = RedundantStore::openDefault(bridge.invoker());
    std::shared_ptr<VaultSession> session;
    VaultDocument document;

    LargeVault()
    {
        session = createVault(*store, kPassword, {"q1", "q2"}, {"a", "b"}).value();
        Json full = Json::object();
        full["passwords"] = largeEntries();
        full["files"] = largeFiles();
        document = normaliseDocument(std::move(full));
        if (!persistDocument(*store, *session, document))
            qFatal("could not write the large vault");
    }
};

// Page faults per iteration, a figure the machine's load does not move: every fault on a
// fresh page is time the save or unlock spends in the kernel.
class FaultCounter {
public:
    explicit FaultCounter(benchmark::State& state) : m_state(state), m_start(minorFaults()) {}
    ~FaultCounter()
    {
        if (m_state.iterations() > 0)
            m_state.counters["faults"] =
                double(minorFaults() - m_start) / double(m_state.iterations());
    }

private:
    static long minorFaults()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    }
    benchmark::State& m_state;
    long m_start;
};

// Bytes this process handed to write calls and bytes it made the kernel send to the disk, per
// iteration: how many copies of the vault item a save writes, whatever the machine's load.
class WriteCounter {
public:
    explicit WriteCounter(benchmark::State& state) : m_state(state), m_start(read()) {}
    ~WriteCounter()
    {
        if (m_state.iterations() == 0)
            return;
        const Figures end = read();
        const double n = double(m_state.iterations());
        m_state.counters["writtenMB"] = double(end.written - m_start.written) / n / 1e6;
        m_state.counters["diskMB"] = double(end.disk - m_start.disk) / n / 1e6;
    }

private:
    struct Figures {
        qint64 written = 0;
        qint64 disk = 0;
    };
    static Figures read()
    {
        Figures figures;
        QFile io(QStringLiteral("/proc/self/io"));
        if (!io.open(QIODevice::ReadOnly))
            return figures;
        for (const QByteArray& line : io.readAll().split('\n')) {
            if (line.startsWith("wchar: "))
                figures.written = line.mid(7).toLongLong();
            else if (line.startsWith("write_bytes: "))
                figures.disk = line.mid(13).toLongLong();
        }
        return figures;
    }
    benchmark::State& m_state;
    Figures m_start;
};

LargeVault& vault()
{
    static LargeVault instance;
    return instance;
}

void BM_KeyDerivation(benchmark::State& state)
{
    const QByteArray salt = randomBytes(16);
    for (auto _ : state)
        benchmark::DoNotOptimize(derivePasswordKey(kPassword, salt));
}
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_FullUnlock(benchmark::State& state)
{
    auto& v = vault();
    FaultCounter faults(state);
    for (auto _ : state) {
        auto session = unlockVault(*v.store, kPassword);
        if (!session)
            state.SkipWithError("unlock failed");
        benchmark::DoNotOptimize(session);
    }
}
BENCHMARK(BM_FullUnlock)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_FullSave(benchmark::State& state)
{
    auto& v = vault();
    FaultCounter faults(state);
    WriteCounter writes(state);
    for (auto _ : state) {
        if (!persistDocument(*v.store, *v.session, v.document))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_FullSave)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The parts of a save, to see where its time goes.
void BM_SaveParts(benchmark::State& state)
{
    auto& v = vault();
    const std::string text = documentJson(v.document);
    const auto sealed = seal(QByteArrayView(text.data(), qsizetype(text.size())), *v.session->key);
    const VaultRecord record{sealed->encryptedData, v.session->salt, sealed->iv};
    FaultCounter faults(state);
    WriteCounter writes(state);
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            benchmark::DoNotOptimize(v.store->readVaultRecord());
            break;
        case 1:
            benchmark::DoNotOptimize(
                v.store->saveItem(QStringLiteral("pw_vault_data"), record.encryptedData));
            break;
        case 2:
            benchmark::DoNotOptimize(v.store->saveItem(QStringLiteral("pw_vault_iv"), record.iv));
            break;
        case 3:
            benchmark::DoNotOptimize(v.store->writeItems(RedundantStore::vaultRecordItems(record)));
            break;
        }
    }
}
BENCHMARK(BM_SaveParts)
    ->ArgName("readRecord|saveData|saveIv|writeGroup")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The parts of an unlock besides the key derivation.
void BM_UnlockParts(benchmark::State& state)
{
    auto& v = vault();
    const std::string text = documentJson(v.document);
    const auto sealed = seal(QByteArrayView(text.data(), qsizetype(text.size())), *v.session->key);
    FaultCounter faults(state);
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            benchmark::DoNotOptimize(v.store->readVaultRecord());
            break;
        case 1:
            benchmark::DoNotOptimize(
                unsealBytes(sealed->encryptedData, sealed->iv, *v.session->key));
            break;
        case 2:
            benchmark::DoNotOptimize(parseJson(text));
            break;
        case 3:
            benchmark::DoNotOptimize(normaliseDocument(*parseJson(text)));
            break;
        }
    }
}
BENCHMARK(BM_UnlockParts)
    ->ArgName("readRecord|open|parse|parseNormalise")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The floor a save is compared with: encode, seal, and one flushed file write of the sealed
// text, converted to UTF-8 on its way to the file as the item store writes it (a whole UTF-8
// copy first would cost this machine more in fresh pages than the write itself).
void BM_EncodeSealWriteOnce(benchmark::State& state)
{
    auto& v = vault();
    const std::filesystem::path file = (v.home.path() + QStringLiteral("/once.dat")).toStdString();
    FaultCounter faults(state);
    WriteCounter writes(state);
    for (auto _ : state) {
        const std::string text = documentJson(v.document);
        auto sealed = seal(QByteArrayView(text.data(), qsizetype(text.size())), *v.session->key);
        if (clavora::host::replaceFileAtomically(file, QStringView(sealed->encryptedData)))
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_EncodeSealWriteOnce)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// A full save and its floor taken in turns, each pair within a few hundred milliseconds: the
// ratio of the two under the same load, as the median of the pairs' ratios (the machine's other
// work moves both, their ratio much less).
void BM_SaveOverFloor(benchmark::State& state)
{
    auto& v = vault();
    const std::filesystem::path file = (v.home.path() + QStringLiteral("/once.dat")).toStdString();
    using Clock = std::chrono::steady_clock;
    std::vector<double> saves, floors, ratios;
    for (auto _ : state) {
        const auto start = Clock::now();
        const std::string text = documentJson(v.document);
        auto sealed = seal(QByteArrayView(text.data(), qsizetype(text.size())), *v.session->key);
        if (clavora::host::replaceFileAtomically(file, QStringView(sealed->encryptedData)))
            state.SkipWithError("write failed");
        const auto floorEnd = Clock::now();
        if (!persistDocument(*v.store, *v.session, v.document))
            state.SkipWithError("save failed");
        const auto saveEnd = Clock::now();
        const double floorMs = std::chrono::duration<double, std::milli>(floorEnd - start).count();
        const double saveMs = std::chrono::duration<double, std::milli>(saveEnd - floorEnd).count();
        floors.push_back(floorMs);
        saves.push_back(saveMs);
        ratios.push_back(saveMs / floorMs);
        state.SetIterationTime((saveMs + floorMs) / 1000.0);
    }
    const auto median = [](std::vector<double> values) {
        if (values.empty())
            return 0.0;
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    state.counters["saveMs"] = median(saves);
    state.counters["floorMs"] = median(floors);
    state.counters["ratio"] = median(ratios);
}
BENCHMARK(BM_SaveOverFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

void BM_EncodeDocument(benchmark::State& state)
{
    auto& v = vault();
    for (auto _ : state)
        benchmark::DoNotOptimize(documentJson(v.document));
    state.counters["bytes"] = double(documentJson(v.document).size());
}
BENCHMARK(BM_EncodeDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, BenchApp::Core);
}
