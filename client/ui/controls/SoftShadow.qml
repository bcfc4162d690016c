import QtQuick
import Clavora

// A soft shadow under a rounded shape: gradients that fade out over `spread` pixels around the
// shape, a little lower than it. Place it behind the shape, filling the same area. Built from
// gradient strips and four small corner canvases painted once, so it costs next to nothing to
// resize and needs no shader.
Item {
    id: shadow

    property color color: Theme.shadow
    property real radius: Theme.radiusCard
    property int spread: 12
    property real strength: 0.08
    property real offsetY: 6

    readonly property real corner: radius + spread

    // The fall-off, the same for the strips and the corners: dense near the edge, fading out.
    function tone(fraction) {
        return Qt.rgba(color.r, color.g, color.b, strength * fraction);
    }
    // The strips' four tones, worked out once per shadow rather than once per gradient stop.
    readonly property color toneFull: tone(1)
    readonly property color toneDense: tone(0.45)
    readonly property color toneLight: tone(0.15)
    readonly property color toneNone: tone(0)

    component Strip: Rectangle {
        property bool horizontal: false
        property bool outwardFirst: false
        gradient: Gradient {
            orientation: horizontal ? Gradient.Horizontal : Gradient.Vertical
            GradientStop { position: 0.0; color: outwardFirst ? shadow.toneNone : shadow.toneFull }
            GradientStop { position: 0.35; color: outwardFirst ? shadow.toneLight : shadow.toneDense }
            GradientStop { position: 0.65; color: outwardFirst ? shadow.toneDense : shadow.toneLight }
            GradientStop { position: 1.0; color: outwardFirst ? shadow.toneFull : shadow.toneNone }
        }
    }

    component Corner: Canvas {
        // Where the rounded corner's centre lies in this canvas: 0 top left, 1 top right,
        // 2 bottom right, 3 bottom left of the shape.
        property int which: 0
        width: shadow.corner
        height: shadow.corner
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            const cx = which === 0 || which === 3 ? width : 0;
            const cy = which === 0 || which === 1 ? height : 0;
            const inner = shadow.radius / shadow.corner;
            const fade = ctx.createRadialGradient(cx, cy, 0, cx, cy, shadow.corner);
            fade.addColorStop(0, shadow.tone(1));
            fade.addColorStop(inner, shadow.tone(1));
            fade.addColorStop(inner + (1 - inner) * 0.35, shadow.tone(0.45));
            fade.addColorStop(inner + (1 - inner) * 0.65, shadow.tone(0.15));
            fade.addColorStop(1, shadow.tone(0));
            ctx.fillStyle = fade;
            ctx.fillRect(0, 0, width, height);
        }
    }

    Item {
        id: frame
        width: shadow.width
        height: shadow.height
        y: shadow.offsetY
        visible: shadow.width > 0 && shadow.height > 0

        Corner { which: 0; x: -shadow.spread; y: -shadow.spread }
        Corner { which: 1; x: frame.width - shadow.radius; y: -shadow.spread }
        Corner { which: 2; x: frame.width - shadow.radius; y: frame.height - shadow.radius }
        Corner { which: 3; x: -shadow.spread; y: frame.height - shadow.radius }

        Strip { // top
            x: shadow.radius; y: -shadow.spread
            width: frame.width - 2 * shadow.radius; height: shadow.spread
            outwardFirst: true
        }
        Strip { // bottom
            x: shadow.radius; y: frame.height
            width: frame.width - 2 * shadow.radius; height: shadow.spread
        }
        Strip { // left
            x: -shadow.spread; y: shadow.radius
            width: shadow.spread; height: frame.height - 2 * shadow.radius
            horizontal: true
            outwardFirst: true
        }
        Strip { // right
            x: frame.width; y: shadow.radius
            width: shadow.spread; height: frame.height - 2 * shadow.radius
            horizontal: true
        }
        // The shape's own area, which shows below the shape by the offset: a cross that leaves
        // the corner squares to the corner canvases, so that nothing is drawn twice.
        Rectangle {
            x: shadow.radius
            width: frame.width - 2 * shadow.radius
            height: frame.height
            color: shadow.toneFull
        }
        Rectangle {
            y: shadow.radius
            width: shadow.radius
            height: frame.height - 2 * shadow.radius
            color: shadow.toneFull
        }
        Rectangle {
            x: frame.width - shadow.radius
            y: shadow.radius
            width: shadow.radius
            height: frame.height - 2 * shadow.radius
            color: shadow.toneFull
        }
    }
}
