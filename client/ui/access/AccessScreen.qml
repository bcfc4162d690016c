import QtQuick
import QtQuick.Controls.Basic
import Clavora

// Everything shown while the vault is locked: the main card (creation in two steps, unlock),
// the recovery card and the recovered password. One card at a time, centred on the pale
// background; the page scrolls when the window is too short for it.
FocusScope {
    id: screen

    required property AppServices services
    readonly property AccessViewModel viewModel: model

    AccessViewModel {
        id: model
        vault: screen.services.vault
        services: screen.services
    }

    function focusCurrentView() {
        if (loader.item)
            loader.item.focusFirstField();
    }

    // Keeps the keyboard's place in sight when Tab moves it below or above the window's edge.
    function reveal(item) {
        let inside = item;
        while (inside && inside !== loader)
            inside = inside.parent;
        if (!inside)
            return;
        const margin = 24;
        const top = item.mapToItem(flick.contentItem, 0, 0).y;
        const bottom = top + item.height;
        if (top - margin < flick.contentY)
            flick.contentY = Math.max(0, top - margin);
        else if (bottom + margin > flick.contentY + flick.height)
            flick.contentY = Math.min(flick.contentHeight - flick.height,
                                      bottom + margin - flick.height);
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, loader.height + 2 * Theme.windowMargin)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {
            // Always shown when part of the card is out of sight, so that the rest is found; a
            // margin that does not fit does not count.
            policy: flick.contentHeight - Theme.windowMargin > flick.height ? ScrollBar.AlwaysOn
                                                                              : ScrollBar.AsNeeded
        }

        Loader {
            id: loader
            objectName: "accessViewLoader"
            width: Math.min(Theme.cardMaxWidth, flick.width - 2 * Theme.windowMargin)
            x: (flick.width - width) / 2
            y: Math.max(Theme.windowMargin, (flick.height - height) / 2)
            focus: true
            sourceComponent: model.view === AccessViewModel.Recovery ? recoveryCard
                : model.view === AccessViewModel.RecoveredPassword ? recoveredPanel
                : mainCard
            onLoaded: screen.focusCurrentView()
        }
    }

    Connections {
        target: model
        function onViewChanged() {
            flick.contentY = 0;
            // After the Loader has put the new card in place.
            Qt.callLater(screen.focusCurrentView);
        }
    }

    Connections {
        target: screen.Window.window
        function onActiveFocusItemChanged() {
            const item = screen.Window.activeFocusItem;
            if (item)
                screen.reveal(item);
        }
    }

    Component {
        id: mainCard
        MainCard {
            objectName: "mainCard"
            vm: model
        }
    }
    Component {
        id: recoveryCard
        RecoveryCard {
            objectName: "recoveryCard"
            vm: model
        }
    }
    Component {
        id: recoveredPanel
        RecoveredPasswordPanel {
            objectName: "recoveredPasswordPanel"
            vm: model
        }
    }
}
