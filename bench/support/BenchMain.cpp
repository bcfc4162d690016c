#include "BenchMain.h"

#include "MemoryPolicy.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickStyle>
#include <benchmark/benchmark.h>
#include <memory>

int runBenchmarks(int argc, char** argv, BenchApp app, const std::function<void()>& prepare)
{
    // The heap as the program sets it at start; CLAVORA_BENCH_SYSTEM_ALLOCATOR=1 measures with
    // glibc's defaults (freed blocks are wiped either way: that is linked in).
    if (!qEnvironmentVariableIsSet("CLAVORA_BENCH_SYSTEM_ALLOCATOR"))
        clavora::host::keepLargeBuffersMapped();
    std::unique_ptr<QCoreApplication> application;
    if (app == BenchApp::Gui) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
        QQuickStyle::setStyle(QStringLiteral("Basic"));
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    if (prepare)
        prepare();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
