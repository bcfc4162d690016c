#pragma once

namespace clavora::ui {

// What assistive technologies get from a text input in a password mode: its name (the QML
// Accessible.name, else the field's `label` property, as Qt blanks the name of a password edit),
// and for its value and text only the mask characters, never what was typed. Install once, after
// the application object exists and before any window is shown.
void installPasswordFieldAccessibility();

} // namespace clavora::ui
