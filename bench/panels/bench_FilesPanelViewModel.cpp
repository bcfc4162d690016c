// Adding a 1 MiB private file with the files tab on screen: how long the addition takes until
// the engine has stored it (read, data URL, seal, three stores) and, the figure that matters, the
// longest stall of the GUI thread meanwhile, measured as the largest gap between the ticks of a 1
// ms timer while an animation keeps the window drawing. The target is a stall under 50 ms.
// Argument: how many 1 MiB files the vault already holds.
#include "AppServices.h"
#include "AwaitAnswer.h"
#include "BenchMain.h"
#include "CommandBridge.h"
#include "FilesPanelViewModel.h"
#include "PrivateFileRecord.h"
#include "StallMeter.h"
#include "TemporaryHome.h"
#include "WorkspaceViewModel.h"
#include "WorkspaceWindow.h"
#include "storage/RedundantStore.h"
#include "vault/VaultController.h"

#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

using namespace clavora;
using engine::Json;

namespace {

constexpr qint64 kFileSize = 1048576;

QByteArray patternBytes(qint64 size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + seed + i / 256) & 0xFF);
    return bytes;
}

bool storeFiles(engine::VaultController& vault, Json files)
{
    const auto stored = awaitAnswer(answerOf<bool>([&](QObject* context, auto then) {
        vault.saveFiles(std::move(files), context, std::move(then));
    }));
    return stored && stored->toBool();
}

void BM_AddOneMebibyteFile(benchmark::State& state)
{
    const int existing = int(state.range(0));
    TemporaryHome home;
    QTemporaryDir folder;
    host::CommandBridge bridge([](const QUrl&) { return false; });
    engine::VaultController vault(engine::RedundantStore::openDefault(bridge.invoker()));
    vault.start(std::chrono::seconds(10));
    QSignalSpy unlocked(&vault, &engine::VaultController::unlockedChanged);
    vault.onSetup(QStringLiteral("banc d'essai"), {QStringLiteral("Q1 ?"), QStringLiteral("Q2 ?")},
                  {QStringLiteral("a"), QStringLiteral("b")});
    if (unlocked.isEmpty() && !unlocked.wait(60000)) {
        state.SkipWithError("no vault");
        return;
    }
    ui::AppServices services(&vault, bridge.invoker());

    // The files the vault holds before each addition, made once through the real reader path.
    QString source = folder.filePath(QStringLiteral("ajout.bin"));
    {
        QFile out(source);
        if (!out.open(QIODevice::WriteOnly) || out.write(patternBytes(kFileSize, 1)) != kFileSize) {
            state.SkipWithError("no fixture");
            return;
        }
    }
    Json before = Json::array();
    for (int i = 0; i < existing; ++i) {
        const QString path = folder.filePath(QStringLiteral("existant-%1.bin").arg(i));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(patternBytes(kFileSize, i + 2)) != kFileSize) {
            state.SkipWithError("no fixture");
            return;
        }
        out.close();
        auto record = ui::readPrivateFile(path);
        before.push_back(std::get<Json>(std::move(record)));
    }

    QQmlEngine engine;
    QString error;
    std::unique_ptr<QQuickWindow> window = showWorkspaceWindow(engine, services, &error);
    if (!window) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    QQuickItem* workspace = workspaceIn(*window);
    auto* vm = workspace->property("viewModel").value<ui::WorkspaceViewModel*>();
    auto* panel = workspace->property("filesPanel").value<ui::FilesPanelViewModel*>();
    vm->selectTab(ui::WorkspaceViewModel::Tab::Files);

    if (!storeFiles(vault, before)) {
        state.SkipWithError("the files could not be set");
        return;
    }
    QTest::qWait(200);
    StallMeter meter;
    double longestStall = 0;
    double longestStallCpu = 0;
    double longestCpu = 0;
    for (auto _ : state) {
        const std::size_t stored = vault.document().files->size();
        meter.start();
        panel->addFile(QUrl::fromLocalFile(source));
        if (!QTest::qWaitFor([&] { return vault.document().files->size() > stored; }, 120000)) {
            state.SkipWithError("the file was not stored");
            return;
        }
        state.PauseTiming();
        // The stall meter runs on through the rows' update and the frame that shows them.
        QTest::qWait(50);
        meter.stop();
        if (meter.longestMs() > longestStall) {
            longestStall = meter.longestMs();
            longestStallCpu = meter.longestCpuMs();
        }
        longestCpu = std::max(longestCpu, meter.longestCpuMs());
        if (panel->rows()->rowCount() != existing + 1) {
            state.SkipWithError("the row did not show");
            return;
        }
        if (!storeFiles(vault, before)) {
            state.SkipWithError("the files could not be reset");
            return;
        }
        QTest::qWait(100);
        state.ResumeTiming();
    }
    state.counters["longest_gui_stall_ms"] = longestStall;
    // The GUI thread's own CPU time within that stall, and the largest such figure of any
    // iteration's longest stall.
    state.counters["its_gui_cpu_ms"] = longestStallCpu;
    state.counters["max_stall_cpu_ms"] = longestCpu;
}
BENCHMARK(BM_AddOneMebibyteFile)
    ->Arg(0)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, BenchApp::Gui);
}
