#include "CsvImport.h"

#include <benchmark/benchmark.h>

using namespace clavora::ui;

namespace {

// A password export of `rows` rows in the exporter's layout; every fourth row has no name, so
// its site comes from the URL's host name, and every tenth has a quoted note with a comma.
QString exportText(int rows)
{
    QString text = QStringLiteral("name,url,username,password,note\n");
    text.reserve(rows * 96);
    for (int i = 0; i < rows; ++i) {
        const QString n = QString::number(i);
        text += (i % 4 == 0 ? QString() : QStringLiteral("site ") + n) + u',' +
                QStringLiteral("https://www.example") + n + QStringLiteral(".com/login,") +
                QStringLiteral("user") + n + QStringLiteral("@mail.fr,") + QStringLiteral("Pw-") +
                n + QStringLiteral("-x9!,") +
                (i % 10 == 0 ? QStringLiteral("\"note, with comma\"") : QString()) + u'\n';
    }
    return text;
}

void csvImport(benchmark::State& state)
{
    const QString text = exportText(int(state.range(0)));
    for (auto _ : state) {
        const auto entries = importCsvText(text, makeCsvImportStamp());
        const QString confirmation = csvConfirmationMessage(qsizetype(entries.size()));
        benchmark::DoNotOptimize(confirmation);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(csvImport)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
