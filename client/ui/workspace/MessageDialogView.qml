import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Qt5Compat.GraphicalEffects
import Clavora

// The modal "MESSAGE IMPORTANT" box over the whole window, on a dimmed veil that blurs what lies
// beneath: a Gaussian blur where the renderer runs shaders; under the software renderer, which
// has none, a picture of the page taken at a fraction of its size and drawn back enlarged with
// smooth scaling. It closes only through its buttons: a click on the veil does nothing and it
// binds no key.
Popup {
    id: popup

    required property MessageDialogViewModel dialog
    // The item the veil blurs: the workspace's content.
    property Item blurSource
    readonly property alias okButton: okButton
    readonly property alias cancelButton: cancelButton
    readonly property alias messageText: messageText

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(28 * Theme.remPx, (parent ? parent.width : 0) - 2 * Theme.remPx)
    padding: 0
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.NoAutoClose
    visible: dialog.open

    function focusDefaultButton() {
        (dialog.mode === MessageDialogViewModel.Confirm ? cancelButton : okButton).forceActiveFocus(Qt.PopupFocusReason);
    }

    onOpened: {
        focusDefaultButton();
        // Drawn while the popup was still hidden the first time, the glyph needs a fresh paint.
        headIcon.requestPaint();
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 }
        NumberAnimation { property: "scale"; from: 0.96; to: 1; duration: 120; easing.type: Easing.OutCubic }
    }

    // What lies beneath (an image), taken once when the dialog opens. A still picture rather
    // than a live view of the workspace: a live source over a tree with keyboard focus in it
    // brings the window down when it is destroyed (seen with Qt 6.4), and nothing changes under
    // the veil.
    property var snapshot: undefined
    readonly property bool canBlur: blurSource !== null
                                    && blurSource.GraphicsInfo.api !== GraphicsInfo.Unknown
    readonly property bool shaders: canBlur
                                    && blurSource.GraphicsInfo.api !== GraphicsInfo.Software
    // Each pixel of the small picture averages a square of this side; enlarged smoothly, the
    // result spreads about as far as the Gaussian of Theme.veilBlur.
    readonly property real softBlurScale: 1.5 * Theme.veilBlur

    function takeSnapshot() {
        if (!popup.dialog.open || !popup.canBlur)
            return;
        const source = popup.blurSource;
        const size = popup.shaders ? Qt.size(source.width, source.height)
                                   : Qt.size(Math.max(1, Math.ceil(source.width / popup.softBlurScale)),
                                             Math.max(1, Math.ceil(source.height / popup.softBlurScale)));
        source.grabToImage(function (result) {
            if (popup.dialog.open)
                popup.snapshot = result.image;
        }, size);
    }

    Connections {
        target: popup.dialog
        // A request that replaces the one shown (an alert after a confirmation) takes the
        // keyboard to its own button: "Annuler" may have just gone.
        function onChanged() {
            if (popup.dialog.open && popup.opened)
                popup.focusDefaultButton();
        }
        function onOpenChanged() {
            if (popup.dialog.open) {
                popup.takeSnapshot();
            } else {
                popup.snapshot = undefined;
            }
        }
    }
    // A window resized under the dialog gets a fresh picture.
    Connections {
        target: popup.blurSource
        enabled: popup.dialog.open
        function onWidthChanged() { Qt.callLater(popup.takeSnapshot); }
        function onHeightChanged() { Qt.callLater(popup.takeSnapshot); }
    }

    T.Overlay.modal: Item {
        id: veil
        VeilPicture {
            id: still
            objectName: "veilPicture"
            readonly property point origin: popup.blurSource
                                            ? popup.blurSource.mapToItem(veil, 0, 0) : Qt.point(0, 0)
            x: origin.x
            y: origin.y
            width: popup.blurSource ? popup.blurSource.width : 0
            height: popup.blurSource ? popup.blurSource.height : 0
            picture: popup.snapshot
            visible: ready
            smooth: true
        }
        // Where shaders run, the picture is taken whole and blurred; the blur reads it through
        // a texture of its own (a painted item's texture is not reachable from here).
        ShaderEffectSource {
            id: stillTexture
            anchors.fill: still
            sourceItem: popup.shaders ? still : null
            hideSource: true
            visible: false
        }
        GaussianBlur {
            anchors.fill: still
            visible: popup.shaders && still.ready
            source: stillTexture
            radius: 2 * Theme.veilBlur
            samples: 4 * Theme.veilBlur + 1
            deviation: Theme.veilBlur
        }
        Rectangle {
            anchors.fill: parent
            color: Theme.veil
            opacity: Theme.veilOpacity
        }
    }

    background: Item {
        SoftShadow {
            anchors.fill: parent
            radius: Theme.radiusBox
            spread: 18
            offsetY: 12
            strength: 0.28
        }
        Rectangle {
            anchors.fill: parent
            radius: Theme.radiusBox
            color: Theme.card
            border.color: Theme.border
        }
    }

    contentItem: ColumnLayout {
        spacing: 0
        Accessible.role: Accessible.Dialog
        Accessible.name: popup.dialog.title

        // The head: a band in the primary colour with a white shield and the title.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 52
            radius: Theme.radiusBox
            color: Theme.primary
            // Square lower corners where the band meets the body.
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: parent.radius
                color: Theme.primary
            }
            Row {
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                WorkspaceIcon {
                    id: headIcon
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    name: "shield"
                    color: "white"
                    filled: true
                }
                Text {
                    objectName: "dialogTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: popup.dialog.title
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.Black
                    font.capitalization: Font.AllUppercase
                    font.letterSpacing: 2
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
        }

        Text {
            id: messageText
            objectName: "dialogMessage"
            Layout.fillWidth: true
            Layout.margins: 22
            Layout.bottomMargin: 0
            // Line breaks start new lines; runs of spaces shrink to one.
            text: popup.dialog.message.replace(/[ \t]+/g, " ")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.neutralDark
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontBody
            lineHeight: 1.45
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 22
            spacing: 10
            Item {
                Layout.fillWidth: true
            }
            WorkspaceButton {
                id: cancelButton
                objectName: "dialogCancel"
                visible: popup.dialog.mode === MessageDialogViewModel.Confirm
                compact: true
                variant: "pale"
                text: "Annuler"
                onClicked: popup.dialog.close(false)
            }
            WorkspaceButton {
                id: okButton
                objectName: "dialogOk"
                compact: true
                variant: "primary"
                leftPadding: 22
                rightPadding: 22
                text: "OK"
                onClicked: popup.dialog.close(true)
            }
        }
    }
}
