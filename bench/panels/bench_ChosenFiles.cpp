// Peak memory and time of reading a large chosen file, the work that runs off the GUI thread:
//   csv          a password export in the exporter's layout: read, parse and map to entries as
//                the import holds them until it is confirmed; then, as a second figure, the
//                confirmation turning them into JSON values
//   hostile-csv  millions of one-field rows that give no entry: read and parse
//   backup       a backup whose vault section holds the size in sealed text: read, then the
//                whole import through the controller into the three stores of a temporary home
// Usage: bench_ChosenFiles <csv|hostile-csv|backup> [megabytes, default 100]
// The file is made first; the peak resident memory is then reset, so the figures cover the
// reading alone. Run one kind per process.
#include "CommandBridge.h"
#include "CsvImport.h"
#include "TemporaryHome.h"
#include "TextFileReader.h"
#include "storage/RedundantStore.h"
#include "vault/VaultController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace clavora;

namespace {

// A field of /proc/self/status in KiB (VmRSS, VmHWM).
qint64 statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field)) + 1)
                .trimmed()
                .split(' ')
                .first()
                .toLongLong();
    }
    return -1;
}

// Lets VmHWM start again from the current resident size.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        std::fprintf(stderr, "cannot reset the peak; the figure includes making the file\n");
}

// Writes lines made by `line(i)` until the file holds `bytes`.
template <typename Line>
void writeLines(const QString& path, qint64 bytes, const char* header, Line line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(header);
    QByteArray block;
    for (qint64 i = 0; file.size() + block.size() < bytes; ++i) {
        block += line(i);
        if (block.size() > (1 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
}

void makeCsv(const QString& path, qint64 bytes)
{
    // The layout of bench_CsvImport: every fourth row without a name, every tenth with
    // a quoted note holding a comma.
    writeLines(path, bytes, "name,url,username,password,note\n", [](qint64 i) {
        const QByteArray n = QByteArray::number(i);
        return (i % 4 == 0 ? QByteArray() : "site " + n) + ",https://www.example" + n +
               ".com/login,user" + n + "@mail.fr,Pw-" + n + "-x9!," +
               (i % 10 == 0 ? QByteArray("\"note, with comma\"") : QByteArray()) + "\n";
    });
}

void makeHostileCsv(const QString& path, qint64 bytes)
{
    // The password column is the second; rows of one field never reach it.
    writeLines(path, bytes, "url,password\n", [](qint64) { return QByteArray("a\n"); });
}

void makeBackup(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(
        "{\n  \"format\": \"ClavoraBackup\",\n  \"exportedAt\": \"2026-01-01T00:00:00.000Z\",\n"
        "  \"vault\": {\n    \"encryptedData\": \"");
    const QByteArray block = QByteArray(3 << 18, 'x').toBase64();
    while (file.size() + block.size() < bytes)
        file.write(block);
    file.write(
        "\",\n    \"salt\": \"c2FsdHNhbHRzYWx0c2FsdA==\",\n    \"iv\": \"aXZpdml2aXZpdml2\"\n  },\n"
        "  \"recovery\": null,\n  \"masterSecret\": null,\n"
        "  \"securityPin\": {\n    \"salt\": null,\n    \"hash\": null\n  }\n}");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString kind = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const qint64 megabytes = argc > 2 ? QByteArray(argv[2]).toLongLong() : 100;
    const qint64 bytes = megabytes * 1000 * 1000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chosen"));
    if (kind == u"csv")
        makeCsv(path, bytes);
    else if (kind == u"hostile-csv")
        makeHostileCsv(path, bytes);
    else if (kind == u"backup")
        makeBackup(path, bytes);
    else {
        std::fprintf(stderr, "usage: %s <csv|hostile-csv|backup> [megabytes]\n", argv[0]);
        return 2;
    }

    TemporaryHome home;
    host::CommandBridge bridge{[](const QUrl&) { return false; }};
    std::unique_ptr<engine::VaultController> vault;
    if (kind == u"backup") {
        vault = std::make_unique<engine::VaultController>(
            engine::RedundantStore::openDefault(bridge.invoker()));
        vault->start();
        (void)QTest::qWaitFor([&] { return !vault->isBusy(); }, 60000);
    }

    resetPeak();
    const qint64 baseKiB = statusKiB("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    QString outcome;
    if (kind != u"backup") {
        // As the CSV import does it: the file's UTF-8, parsed and mapped without a UTF-16 copy.
        std::optional<QByteArray> utf8 = ui::TextFileReader::readUtf8(path);
        if (!utf8) {
            outcome = QStringLiteral("unreadable");
        } else {
            ui::CsvEntries entries = ui::importCsvUtf8(*utf8, ui::makeCsvImportStamp());
            utf8.reset();
            outcome = QStringLiteral("%1 entries").arg(entries.size());
            const qint64 mappedMs = timer.elapsed();
            const qint64 mappedPeakKiB = statusKiB("VmHWM:");
            const double fileMiB = double(QFile(path).size()) / (1 << 20);
            std::printf("%s: %.1f MiB file, %s, %lld ms, peak RSS %.1f MiB (%.1f MiB over the "
                        "%.1f MiB before reading: %.1f x the file)\n",
                        qPrintable(kind), fileMiB, qPrintable(outcome), mappedMs,
                        mappedPeakKiB / 1024.0, (mappedPeakKiB - baseKiB) / 1024.0,
                        baseKiB / 1024.0, (mappedPeakKiB - baseKiB) / 1024.0 / fileMiB);
            resetPeak();
            const qint64 beforeKiB = statusKiB("VmRSS:");
            QElapsedTimer confirming;
            confirming.start();
            const engine::Json values = entries.takeJson();
            std::printf("%s confirmed: %zu JSON entries, %lld ms, %.1f MiB over the %.1f MiB held "
                        "before\n",
                        qPrintable(kind), values.size(), confirming.elapsed(),
                        (statusKiB("VmHWM:") - beforeKiB) / 1024.0, beforeKiB / 1024.0);
            return 0;
        }
    } else {
        std::optional<QString> text = ui::TextFileReader::read(path);
        if (!text) {
            outcome = QStringLiteral("unreadable");
        } else {
            bool accepted = false;
            bool answered = false;
            vault->onImportBackup(*text, vault.get(), [&](bool result) {
                answered = true;
                accepted = result;
            });
            text.reset();
            (void)QTest::qWaitFor([&] { return answered; }, 600000);
            outcome = accepted ? QStringLiteral("accepted") : QStringLiteral("refused");
        }
    }
    const qint64 elapsedMs = timer.elapsed();
    const qint64 peakKiB = statusKiB("VmHWM:");
    const double fileMiB = double(QFile(path).size()) / (1 << 20);
    std::printf("%s: %.1f MiB file, %s, %lld ms, peak RSS %.1f MiB (%.1f MiB over the %.1f MiB "
                "before reading: %.1f x the file)\n",
                qPrintable(kind), fileMiB, qPrintable(outcome), elapsedMs, peakKiB / 1024.0,
                (peakKiB - baseKiB) / 1024.0, baseKiB / 1024.0,
                (peakKiB - baseKiB) / 1024.0 / fileMiB);
    return 0;
}
