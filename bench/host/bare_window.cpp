// The floor for bench/startup.sh: a bare Qt Quick window of the program's size with one
// rectangle, timed and measured the same way (first frame logged on stderr).
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <cstdio>
#include <utility>

int main(int argc, char* argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\n"
                    "Window { width: 1100; height: 820; visible: true;"
                    " Rectangle { anchors.fill: parent; color: \"#f5f7fb\" } }");
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [sinceStart] {
            static bool reported = false;
            if (!std::exchange(reported, true))
                std::fprintf(stderr, "first frame after %lld ms\n",
                             static_cast<long long>(sinceStart.elapsed()));
        },
        Qt::DirectConnection);
    return QGuiApplication::exec();
}
