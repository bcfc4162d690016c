import QtQuick
import Clavora

// The four-colour "G" of Google, drawn as arcs and a bar.
Canvas {
    implicitWidth: 18
    implicitHeight: 18
    antialiasing: true

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        const size = Math.min(width, height);
        const cx = width / 2;
        const cy = height / 2;
        const thickness = size * 0.2;
        const radius = size / 2 - thickness / 2;
        const deg = Math.PI / 180;
        ctx.lineWidth = thickness;
        ctx.lineCap = "butt";
        // Clockwise from the bar: blue, green, yellow, red, and the opening at the top right.
        const arcs = [[Theme.googleBlue, 0, 48], [Theme.googleGreen, 48, 140],
                      [Theme.googleYellow, 140, 218], [Theme.googleRed, 218, 318]];
        for (const [color, from, to] of arcs) {
            ctx.strokeStyle = color;
            ctx.beginPath();
            ctx.arc(cx, cy, radius, from * deg, to * deg, false);
            ctx.stroke();
        }
        ctx.fillStyle = Theme.googleBlue;
        ctx.fillRect(cx, cy - thickness / 2, radius + thickness / 2, thickness);
    }
}
