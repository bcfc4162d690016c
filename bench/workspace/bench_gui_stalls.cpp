// The longest stall of the GUI thread while an operation over a vault of 100,000 entries runs to
// completion, with the whole workspace screen on show: a CSV import (the file read and mapped,
// the confirmation answered, the save and the closing alert), a save of one edited entry, the
// addition of a 1 MiB private file, and a backup export written to a file. A stall is the largest
// gap between the ticks of a 1 ms timer on the GUI thread, from the action until 50 ms after the
// workspace shows its outcome; "its_gui_cpu_ms" is how much of that gap the GUI thread itself
// computed (a long gap with little CPU is the scheduler's doing on a loaded machine), and
// "longest_gui_busy_ms" the most CPU time the GUI thread spent between two ticks. The target
// is a stall under 16 ms (one frame at 60 Hz). "Idle" measures the same with nothing running:
// the floor of the machine and the window's own drawing; two more measure the screen changes
// that the import and the save make besides their work.
#include "BenchMain.h"
#include "CsvImportViewModel.h"
#include "EntryEditorViewModel.h"
#include "FileDialogs.h"
#include "FilesPanelViewModel.h"
#include "LargeWorkspace.h"
#include "MessageDialogViewModel.h"
#include "StallMeter.h"
#include "WorkspaceViewModel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace clavora;
using engine::Json;

namespace {

constexpr int kImportedRows = 1000;
constexpr int kIterations = 5;

// Collects each iteration's longest stall; reports the largest and the median.
class StallRecord {
public:
    void add(const StallMeter& meter)
    {
        m_stalls.push_back(meter.longestMs());
        m_busy.push_back(meter.longestBusyMs());
        if (meter.longestMs() >= m_longest) {
            m_longest = meter.longestMs();
            m_longestCpu = meter.longestCpuMs();
        }
    }
    void report(benchmark::State& state)
    {
        if (m_stalls.empty())
            return;
        std::sort(m_stalls.begin(), m_stalls.end());
        std::sort(m_busy.begin(), m_busy.end());
        state.counters["longest_gui_stall_ms"] = m_longest;
        state.counters["its_gui_cpu_ms"] = m_longestCpu;
        state.counters["median_stall_ms"] = m_stalls[m_stalls.size() / 2];
        state.counters["longest_gui_busy_ms"] = m_busy.back();
        state.counters["median_busy_ms"] = m_busy[m_busy.size() / 2];
    }

private:
    std::vector<double> m_stalls;
    std::vector<double> m_busy;
    double m_longest = 0;
    double m_longestCpu = 0;
};

// Measures `operation` (which returns once the workspace shows its outcome, or false) and the
// frames after it.
template <typename Operation>
bool metered(StallMeter& meter, StallRecord& record, Operation operation)
{
    meter.start();
    if (!operation())
        return false;
    QTest::qWait(50);
    meter.stop();
    record.add(meter);
    return true;
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(content) == content.size();
}

void BM_Idle(benchmark::State& state)
{
    LargeWorkspace workspace;
    if (!workspace.ok()) {
        state.SkipWithError(qPrintable(workspace.error()));
        return;
    }
    StallMeter meter;
    StallRecord record;
    for (auto _ : state)
        metered(meter, record, [] {
            QTest::qWait(450);
            return true;
        });
    record.report(state);
}
BENCHMARK(BM_Idle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);

// What the import and the save show besides their work, measured alone over the same vault: the
// message dialog drawn over the workspace and closed again, and the editor opened on an entry
// and closed without saving (the list comes back in its place).
void BM_DialogShownAndClosed(benchmark::State& state)
{
    LargeWorkspace workspace;
    if (!workspace.ok()) {
        state.SkipWithError(qPrintable(workspace.error()));
        return;
    }
    ui::MessageDialogViewModel* dialog = workspace.viewModel()->dialog();
    StallMeter meter;
    StallRecord record;
    for (auto _ : state)
        metered(meter, record, [&] {
            workspace.viewModel()->alert(QStringLiteral("Un message."));
            QTest::qWait(50);
            dialog->close(true);
            return true;
        });
    record.report(state);
}
BENCHMARK(BM_DialogShownAndClosed)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations);

void BM_EditorOpenedAndClosed(benchmark::State& state)
{
    LargeWorkspace workspace;
    if (!workspace.ok()) {
        state.SkipWithError(qPrintable(workspace.error()));
        return;
    }
    ui::WorkspaceViewModel* vm = workspace.viewModel();
    StallMeter meter;
    StallRecord record;
    for (auto _ : state) {
        state.PauseTiming();
        vm->editEntry(kLargeVaultEntries / 2);
        QTest::qWait(100);
        state.ResumeTiming();
        metered(meter, record, [&] {
            vm->cancelEditor();
            return true;
        });
    }
    record.report(state);
}
BENCHMARK(BM_EditorOpenedAndClosed)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations);

// A Google export of 1,000 rows imported into the 100,000 entries.
// With a vault of 100 entries as a control: what does not grow with the vault is the window's
// own drawing (its frames and the dialog's picture of the page), not work on the vault.
void BM_ImportCsv(benchmark::State& state)
{
    LargeWorkspace workspace;
    const qsizetype vaultEntries = state.range(0);
    const Json vault = [&] {
        if (vaultEntries == kLargeVaultEntries)
            return *largeEntries();
        Json some = Json::array();
        for (qsizetype i = 0; i < vaultEntries; ++i)
            some.push_back((*largeEntries())[size_t(i)]);
        return some;
    }();
    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("export.csv"));
    QByteArray text = "name,url,username,password,note\n";
    for (int i = 0; i < kImportedRows; ++i)
        text += QByteArray("Site importé ") + QByteArray::number(i) + ",https://www.site" +
                QByteArray::number(i) + ".example/login,personne" + QByteArray::number(i) +
                "@exemple.fr,Secret-" + QByteArray::number(i) + ",\n";
    if (!workspace.ok() || !writeFile(csv, text)) {
        state.SkipWithError(workspace.ok() ? "no fixture" : qPrintable(workspace.error()));
        return;
    }
    if (vaultEntries != kLargeVaultEntries && !workspace.storeEntries(vault)) {
        state.SkipWithError("the control vault could not be stored");
        return;
    }
    ui::WorkspaceViewModel* vm = workspace.viewModel();
    ui::MessageDialogViewModel* dialog = vm->dialog();
    // The dialog's first showing builds its view once per workspace, whatever the vault holds
    // (BM_DialogShownAndClosed measures it): done before, so every import is measured alike.
    vm->alert(QStringLiteral("Préparation"));
    QTest::qWait(100);
    dialog->close(true);
    QTest::qWait(100);
    StallMeter meter;
    StallRecord record;
    for (auto _ : state) {
        const bool imported = metered(meter, record, [&] {
            workspace.csvImport()->importFile(QUrl::fromLocalFile(csv));
            if (!QTest::qWaitFor([&] { return dialog->isOpen(); }, 60000) ||
                dialog->mode() != ui::MessageDialogViewModel::Mode::Confirm)
                return false;
            dialog->close(true);
            // The closing alert says how many were imported, once the rows show them.
            return QTest::qWaitFor([&] { return dialog->isOpen(); }, 120000) &&
                   vm->entryCount() == vaultEntries + kImportedRows;
        });
        state.PauseTiming();
        if (!imported) {
            state.SkipWithError("the import did not complete");
            return;
        }
        dialog->close(true);
        if (!workspace.storeEntries(vault)) {
            state.SkipWithError("the entries could not be reset");
            return;
        }
        state.ResumeTiming();
    }
    record.report(state);
}
BENCHMARK(BM_ImportCsv)
    ->ArgName("vaultEntries")
    ->Arg(kLargeVaultEntries)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations);

// One entry in the middle of the list edited in the editor and saved.
void BM_SaveOneEditedEntry(benchmark::State& state)
{
    LargeWorkspace workspace;
    if (!workspace.ok()) {
        state.SkipWithError(qPrintable(workspace.error()));
        return;
    }
    ui::WorkspaceViewModel* vm = workspace.viewModel();
    StallMeter meter;
    StallRecord record;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vm->editEntry(kLargeVaultEntries / 2);
        vm->editor()->setNotes(QStringLiteral("Modifiée %1").arg(++round));
        QTest::qWait(100);
        state.ResumeTiming();
        const bool saved = metered(meter, record, [&] {
            vm->submitEditor();
            // The editor closes only when the save is stored.
            return QTest::qWaitFor([&] { return !vm->editorOpen(); }, 120000) &&
                   !vm->saveStatus()->failed();
        });
        if (!saved) {
            state.SkipWithError("the entry was not saved");
            return;
        }
    }
    record.report(state);
}
BENCHMARK(BM_SaveOneEditedEntry)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations);

// A 1 MiB file added through the files panel.
void BM_AddFile(benchmark::State& state)
{
    LargeWorkspace workspace;
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("ajout.bin"));
    QByteArray bytes(1048576, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131 + i / 256) & 0xFF);
    if (!workspace.ok() || !writeFile(source, bytes)) {
        state.SkipWithError(workspace.ok() ? "no fixture" : qPrintable(workspace.error()));
        return;
    }
    workspace.viewModel()->selectTab(ui::WorkspaceViewModel::Tab::Files);
    QTest::qWait(200);
    StallMeter meter;
    StallRecord record;
    for (auto _ : state) {
        const bool added = metered(meter, record, [&] {
            workspace.filesPanel()->addFile(QUrl::fromLocalFile(source));
            // The rows follow the stored list.
            return QTest::qWaitFor([&] { return workspace.filesPanel()->rows()->rowCount() == 1; },
                                   120000);
        });
        state.PauseTiming();
        if (!added || !workspace.storeFiles(Json::array())) {
            state.SkipWithError("the file was not stored, or not removed again");
            return;
        }
        state.ResumeTiming();
    }
    record.report(state);
}
BENCHMARK(BM_AddFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);

// "Exporter JSON", the save dialog answered at once with a file in a temporary folder.
void BM_ExportBackup(benchmark::State& state)
{
    LargeWorkspace workspace;
    QTemporaryDir folder;
    if (!workspace.ok()) {
        state.SkipWithError(qPrintable(workspace.error()));
        return;
    }
    const QString target = folder.filePath(QStringLiteral("sauvegarde.json"));
    ui::FileDialogs* dialogs = workspace.services()->fileDialogs();
    dialogs->setChooser(
        [target](const ui::FileDialogs::Request&) { return QUrl::fromLocalFile(target); });
    StallMeter meter;
    StallRecord record;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        const bool exported = metered(meter, record, [&] {
            workspace.viewModel()->exportBackup();
            // The file appears whole, when it is committed.
            return QTest::qWaitFor([&] { return QFile::exists(target); }, 120000);
        });
        if (!exported) {
            state.SkipWithError("the backup was not written");
            return;
        }
    }
    state.counters["backup_bytes"] = double(QFile(target).size());
    dialogs->setChooser({});
    record.report(state);
}
BENCHMARK(BM_ExportBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, BenchApp::Gui, [] { largeEntries(); });
}
