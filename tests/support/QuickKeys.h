#pragma once

#include <QString>

class QQuickItem;

// Keyboard input for Qt Quick tests, sent to the item's window as a person would type it.

// One key event per character (a surrogate pair is one character), after giving the item the
// keyboard focus, so that accented and astral characters reach text fields unchanged.
// False when the item could not take the focus.
bool typeText(QQuickItem* item, const QString& text);

// A key press and release in the item, after giving it the keyboard focus.
bool pressKey(QQuickItem* item, int key);
