#pragma once

class QQmlEngine;

namespace clavora::ui {

// Gives the engine network managers that serve only the program's own resources (qrc:) and
// local files, and refuse every other request without sending a byte: nothing a screen draws,
// loads or runs can reach the network, whatever text it is given. Call before the engine loads
// anything.
void denyNetworkAccess(QQmlEngine& engine);

} // namespace clavora::ui
