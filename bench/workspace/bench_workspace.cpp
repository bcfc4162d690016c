// The workspace over 100,000 entries: one search keystroke (filter and rebuild of the rows),
// the same with the list on screen (offscreen window, rows laid out and drawn), building the
// rows and the audit figures when the workspace opens, and the whole workspace screen opening
// over an unlocked vault of that size. Memory held by the rows is reported as counters.
#include "AppServices.h"
#include "AwaitAnswer.h"
#include "BenchMain.h"
#include "CommandBridge.h"
#include "EntryListModel.h"
#include "EntryRecord.h"
#include "EntrySearchIndex.h"
#include "LargeWorkspace.h"
#include "TemporaryHome.h"
#include "storage/RedundantStore.h"
#include "vault/VaultController.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <benchmark/benchmark.h>
#include <memory>

using namespace clavora;
using engine::Json;

namespace {

const std::shared_ptr<const Json>& sharedEntries()
{
    return largeEntries();
}

// Resident memory of the process, in bytes (Linux).
double residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    }
    return 0;
}

// Typing "github 4" and deleting it again, one keystroke per iteration.
const QStringList kKeystrokes = {"g",       "gi",       "git",     "gith",   "githu", "github",
                                 "github ", "github 4", "github ", "github", "githu", "gith",
                                 "git",     "gi",       "g",       ""};

void BM_SearchKeystroke(benchmark::State& state)
{
    ui::EntryListModel model;
    model.setEntries(sharedEntries());
    qsizetype step = 0;
    for (auto _ : state) {
        model.setSearch(kKeystrokes.at(step++ % kKeystrokes.size()));
        benchmark::DoNotOptimize(model.count());
    }
    state.counters["entries"] = double(model.total());
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

// The worst keystroke: one common letter, which nearly every entry matches.
void BM_SearchOneCommonLetter(benchmark::State& state)
{
    ui::EntryListModel model;
    model.setEntries(sharedEntries());
    bool flip = false;
    for (auto _ : state) {
        model.setSearch((flip = !flip) ? QStringLiteral("e") : QString());
        benchmark::DoNotOptimize(model.count());
    }
}
BENCHMARK(BM_SearchOneCommonLetter)->Unit(benchmark::kMillisecond);

// A keystroke with the list on screen: filter, rows rebuilt, laid out and drawn once.
void BM_SearchKeystrokeOnScreen(benchmark::State& state)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    ui::EntryListModel model;
    model.setEntries(sharedEntries());
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls.Basic
        import Clavora
        ListView {
            required property EntryListModel rows
            width: 520; height: 640
            model: rows
            reuseItems: true
            delegate: Item {
                required property string site
                required property string username
                required property string initial
                required property bool selected
                width: 520; height: 68
                Text { text: parent.initial; font.bold: true }
                Column { x: 60; Text { text: site } Text { text: username } }
            }
        })",
                      QUrl(QStringLiteral("qrc:/bench_list.qml")));
    QQuickWindow window;
    window.resize(520, 640);
    std::unique_ptr<QObject> list(component.createWithInitialProperties(
        {{QStringLiteral("rows"), QVariant::fromValue(&model)}}));
    auto* item = qobject_cast<QQuickItem*>(list.get());
    if (!item) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    item->setParentItem(window.contentItem());
    window.show();
    (void)window.grabWindow();
    qsizetype step = 0;
    for (auto _ : state) {
        model.setSearch(kKeystrokes.at(step++ % kKeystrokes.size()));
        const QImage frame = window.grabWindow();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_SearchKeystrokeOnScreen)->Unit(benchmark::kMillisecond);

// The parts of opening: the search index alone, and the audit's unique count alone.
void BM_BuildSearchIndex(benchmark::State& state)
{
    const auto& entries = sharedEntries();
    ui::EntrySearchIndex index;
    for (auto _ : state) {
        index.rebuild(*entries);
        benchmark::DoNotOptimize(index.size());
    }
    state.counters["index_bytes"] = double(index.memoryUse());
}
BENCHMARK(BM_BuildSearchIndex)->Unit(benchmark::kMillisecond);

void BM_CountUniquePasswords(benchmark::State& state)
{
    const auto& entries = sharedEntries();
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::countUniquePasswords(*entries));
}
BENCHMARK(BM_CountUniquePasswords)->Unit(benchmark::kMillisecond);

// What the workspace builds from the engine's list when it opens: the rows with their search
// index, and the audit's unique count.
void BM_BuildRowsOnOpen(benchmark::State& state)
{
    const auto& entries = sharedEntries();
    double modelBytes = 0;
    for (auto _ : state) {
        auto model = std::make_unique<ui::EntryListModel>();
        model->setEntries(entries);
        const int percentage =
            ui::uniquePercentage(entries->size(), ui::countUniquePasswords(*entries));
        benchmark::DoNotOptimize(percentage);
        state.PauseTiming();
        modelBytes = double(model->memoryUse());
        model.reset();
        state.ResumeTiming();
    }
    // What the rows and their search index hold beside the engine's entries.
    state.counters["rows_bytes"] = modelBytes;
}
BENCHMARK(BM_BuildRowsOnOpen)->Unit(benchmark::kMillisecond);

// The whole workspace screen opening over an unlocked vault of 100,000 entries, to its first
// frame (offscreen, software renderer).
void BM_OpenWorkspaceScreen(benchmark::State& state)
{
    TemporaryHome home;
    host::CommandBridge bridge([](const QUrl&) { return false; });
    engine::VaultController vault(engine::RedundantStore::openDefault(bridge.invoker()));
    vault.start(std::chrono::seconds(10));
    QSignalSpy unlocked(&vault, &engine::VaultController::unlockedChanged);
    vault.onSetup(QStringLiteral("banc d'essai"), {QStringLiteral("Q1 ?"), QStringLiteral("Q2 ?")},
                  {QStringLiteral("a"), QStringLiteral("b")});
    if (!unlocked.wait(60000)) {
        state.SkipWithError("no vault");
        return;
    }
    const auto stored = awaitAnswer(answerOf<bool>([&](QObject* context, auto then) {
        vault.saveEntries(*sharedEntries(), context, std::move(then));
    }));
    if (!stored || !stored->toBool()) {
        state.SkipWithError("the entries were not stored");
        return;
    }
    ui::AppServices services(&vault, bridge.invoker());
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Clavora
        WorkspaceScreen { width: 1100; height: 820 })",
                      QUrl(QStringLiteral("qrc:/bench_workspace.qml")));
    QQuickWindow window;
    window.resize(1100, 820);
    window.show();
    double resident = 0;
    for (auto _ : state) {
        std::unique_ptr<QObject> screen(component.createWithInitialProperties(
            {{QStringLiteral("services"), QVariant::fromValue(&services)}}));
        auto* item = qobject_cast<QQuickItem*>(screen.get());
        if (!item) {
            state.SkipWithError(qPrintable(component.errorString()));
            return;
        }
        item->setParentItem(window.contentItem());
        const QImage frame = window.grabWindow();
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        resident = std::max(resident, residentBytes());
        screen.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // The whole process with the workspace open over 100,000 entries (the engine's document,
    // the controller's copy of the entries, the rows, the QML scene).
    state.counters["process_rss_bytes"] = resident;
}
BENCHMARK(BM_OpenWorkspaceScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, BenchApp::Gui, [] {
        // The engine's list of entries itself, for scale.
        const double before = residentBytes();
        sharedEntries();
        qInfo("100,000 entries as JSON in memory: %.1f MB resident",
              (residentBytes() - before) / 1e6);
    });
}
