#pragma once

#include <QIcon>
#include <future>

class QQmlApplicationEngine;
class QQuickWindow;

namespace clavora::engine {
class VaultController;
}
namespace clavora::ui {
class AppServices;
}

namespace clavora::host {

QIcon applicationIcon();

// Sets the application's identity (name, version, desktop file, controls style). Call right
// after the QGuiApplication exists.
void configureApplication();

// Denies the engine any network access, loads the embedded root page with the services its
// screens reach and gives its window the fixed settings: title, inner size, minimum size, and
// the icon (its own and the application's) once its first frame is out. The window is placed by
// the system. Returns null when the page or its window cannot be created.
QQuickWindow* createMainWindow(QQmlApplicationEngine& engine, ui::AppServices& services);

// Fills the font database on a thread of its own while the page loads: fontconfig's set-up and
// the list of every installed face (the CJK and emoji ones too) would otherwise hold up the
// page's first text. Call once the QGuiApplication exists.
std::future<void> prepareFonts();

// Shows the window (and ends the start-up guard) once the vault's start-up test has ended, so
// that its first frame already shows the right form. A test held up longer than a moment (another
// instance's write holding the lock) does not keep the window hidden: it shows, and the form
// follows when the test ends.
void showWhenStarted(QQuickWindow* window, const engine::VaultController& vault);

} // namespace clavora::host
