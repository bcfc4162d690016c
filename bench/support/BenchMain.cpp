#include "BenchMain.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickStyle>
#include <benchmark/benchmark.h>
#include <memory>

int runBenchmarks(int argc, char** argv, BenchApp app, const std::function<void()>& prepare)
{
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
