/*
 * Builds the window from inline QML and hands it to the caller, who must keep the engine and the
 * services alive longer, since the QML holds a pointer to the services.
 */
#include "WorkspaceWindow.h"

#include "AppServices.h"

#include <QQmlComponent>
#include <QQuickItem>

std::unique_ptr<QQuickWindow>
showWorkspaceWindow(QQmlEngine& engine, clavora::ui::AppServices& services, QString* error)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Window
        import Clavora
        Window {
            id: root
            required property AppServices services
            width: 1100; height: 820
            WorkspaceScreen { objectName: "workspace"; anchors.fill: parent; services: root.services }
            Rectangle {
                width: 20; height: 20; color: "red"
                RotationAnimation on rotation { from: 0; to: 360; duration: 500; loops: Animation.Infinite }
            }
        })",
                      QUrl(QStringLiteral("qrc:/bench_workspace_window.qml")));
    // A required property must be set during creation, or no object is made.
    std::unique_ptr<QQuickWindow> window(
        qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
            {{QStringLiteral("services"), QVariant::fromValue(&services)}})));
    if (!window) {
        *error = component.errorString();
        return nullptr;
    }
    // A QML Window starts hidden.
    window->show();
    return window;
}

QQuickItem* workspaceIn(QQuickWindow& window)
{
    // Matches the objectName given in the QML, and yields null if no item bears it.
    return window.findChild<QQuickItem*>(QStringLiteral("workspace"));
}
