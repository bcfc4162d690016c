// The floor for bench/startup.sh: a bare Qt Quick window of the program's size with one
// rectangle, timed and measured the same way (first frame logged on stderr). With --controls
// the window also loads the toolkit the program's first screen is made of (Qt Quick Controls
// and Layouts): a field and a button in a column, the floor of any window built from them.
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
    if (app.arguments().contains(QStringLiteral("--controls")))
        engine.loadData("import QtQuick\nimport QtQuick.Controls.Basic\nimport QtQuick.Layouts\n"
                        "Window { width: 1100; height: 820; visible: true;"
                        " Rectangle { anchors.fill: parent; color: \"#f5f7fb\" }"
                        " ColumnLayout { anchors.centerIn: parent;"
                        " TextField { placeholderText: \"Mot de passe\" }"
                        " Button { text: \"Déverrouiller\" } } }");
    else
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
