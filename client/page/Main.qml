import QtQuick
import QtQuick.Window
import Clavora

// The window's root. The host applies the fixed window settings and shows it.
Window {
    id: root
    visible: false
    color: Theme.windowBackground
}
