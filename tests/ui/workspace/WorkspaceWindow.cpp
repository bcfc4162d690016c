/*
 * Builds a window from inline QML, with the workspace screen filling it, then finds that screen by
 * its object name and reads the view model from its property. Each step needs the result of the
 * one before.
 */
#include "WorkspaceWindow.h"

#include "AppServices.h"
#include "UnlockedVault.h"
#include "WorkspaceViewModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

WorkspaceWindow createWorkspaceWindow(QQmlEngine& engine, clavora::ui::AppServices& services)
{
    // Lets the engine look for the Clavora module, imported by the inline QML, among the
    // compiled-in resources.
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Window
        import Clavora
        Window {
            id: root
            required property AppServices services
            color: Theme.windowBackground
            WorkspaceScreen {
                objectName: "workspace"; anchors.fill: parent; focus: true
                services: root.services
            }
        })",
                      QUrl(QStringLiteral("qrc:/workspace_window.qml")));
    WorkspaceWindow made;
    // `services` is a required property, so it has to be given at creation: set afterwards, it
    // would come too late and creation would fail.
    made.window = qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
        {{QStringLiteral("services"), QVariant::fromValue(&services)}}));
    if (!made.window)
        qFatal("%s", qPrintable(component.errorString()));
    made.workspace = made.window->findChild<QQuickItem*>(QStringLiteral("workspace"));
    requireSetUp(made.workspace != nullptr, "no workspace in the window");
    made.viewModel =
        made.workspace->property("viewModel").value<clavora::ui::WorkspaceViewModel*>();
    requireSetUp(made.viewModel != nullptr, "no workspace view model");
    return made;
}
