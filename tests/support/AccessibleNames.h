#pragma once

#include <QStringList>

class QQuickItem;

// What a screen reader gets, read through Qt's accessibility interfaces (the layer the platform
// bridges, AT-SPI among them, read), not through the QML properties.

// Turns Qt's accessibility on, so that controls publish their roles and names. Call once,
// before the screens are made.
void activateAccessibility();

// Every interactive item of the item's window that is shown and whose accessible name is
// empty or begins or ends with white space, as "role objectName 'name'" lines.
QStringList badlyNamedControls(QQuickItem* anyItem);

// The accessible name and value of an item, as the platform bridge reads them.
QString accessibleName(QQuickItem* item);
QString accessibleValue(QQuickItem* item);
// The whole text as the text interface gives it (what a reader reads character by character).
QString accessibleText(QQuickItem* item);
