#pragma once

#include <QIcon>

class QQmlApplicationEngine;
class QQuickWindow;

namespace clavora::host {

QIcon applicationIcon();

// Sets the application's identity (name, version, desktop file, icon, controls style). Call
// right after the QGuiApplication exists.
void configureApplication();

// Denies the engine any network access, loads the embedded root page and gives its window the
// fixed settings: title, inner size, minimum size and icon. The window is placed by the system.
// Returns null when the page or its window cannot be created.
QQuickWindow* createMainWindow(QQmlApplicationEngine& engine);

} // namespace clavora::host
