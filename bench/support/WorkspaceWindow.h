#pragma once

#include <QQmlEngine>
#include <QQuickWindow>
#include <QString>
#include <memory>

class QQuickItem;
namespace clavora::ui {
class AppServices;
}

// The whole workspace screen (item name "workspace") in a shown window of its real size, beside
// a spinning square that keeps the window drawing a frame whenever the GUI thread is free, as a
// person would see it while an operation runs. Null, with `error` set, when it cannot be made.
std::unique_ptr<QQuickWindow>
showWorkspaceWindow(QQmlEngine& engine, clavora::ui::AppServices& services, QString* error);
QQuickItem* workspaceIn(QQuickWindow& window);
