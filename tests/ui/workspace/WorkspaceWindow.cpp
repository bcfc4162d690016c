#include "WorkspaceWindow.h"

#include "UnlockedVault.h"
#include "WorkspaceViewModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

WorkspaceWindow createWorkspaceWindow(QQmlEngine& engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Window
        import Clavora
        Window {
            color: Theme.windowBackground
            WorkspaceScreen { objectName: "workspace"; anchors.fill: parent; focus: true }
        })",
                      QUrl(QStringLiteral("qrc:/workspace_window.qml")));
    WorkspaceWindow made;
    made.window = qobject_cast<QQuickWindow*>(component.create());
    if (!made.window)
        qFatal("%s", qPrintable(component.errorString()));
    made.workspace = made.window->findChild<QQuickItem*>(QStringLiteral("workspace"));
    requireSetUp(made.workspace != nullptr, "no workspace in the window");
    made.viewModel =
        made.workspace->property("viewModel").value<clavora::ui::WorkspaceViewModel*>();
    requireSetUp(made.viewModel != nullptr, "no workspace view model");
    return made;
}
