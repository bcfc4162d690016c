#pragma once

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace clavora::ui {
class AppServices;
class WorkspaceViewModel;
} // namespace clavora::ui

// A window that holds the workspace screen alone, over the services the program already made;
// for tools that picture the workspace without going through the access screen.
struct WorkspaceWindow {
    QQuickWindow* window = nullptr;
    QQuickItem* workspace = nullptr; // objectName "workspace"
    clavora::ui::WorkspaceViewModel* viewModel = nullptr;
};

// Stops the program when the window cannot be made: nothing it would picture would mean anything.
WorkspaceWindow createWorkspaceWindow(QQmlEngine& engine, clavora::ui::AppServices& services);
