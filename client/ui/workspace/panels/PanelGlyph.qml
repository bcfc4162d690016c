import QtQuick

// The panels' glyphs that the workspace's icon set lacks, drawn on a 24-unit grid like it:
// "save" (a floppy disk), "externalLink" and "eye".
Canvas {
    id: glyph

    property string name
    property color color: "black"
    property real strokeWidth: 2

    implicitWidth: 18
    implicitHeight: 18
    antialiasing: true
    Accessible.ignored: true

    readonly property var paths: ({
        save: [
            "M5 3 H16 L21 8 V19 A2 2 0 0 1 19 21 H5 A2 2 0 0 1 3 19 V5 A2 2 0 0 1 5 3 Z",
            "M7 3 V8 H15 V3",
            "M7 21 V14 H17 V21"
        ],
        externalLink: [
            "M18 13.5 V19 A2 2 0 0 1 16 21 H5 A2 2 0 0 1 3 19 V8 A2 2 0 0 1 5 6 H10.5",
            "M15 3 H21 V9",
            "M10 14 L21 3"
        ],
        eye: [
            "M2 12 C4.5 7.2 8 5 12 5 C16 5 19.5 7.2 22 12 C19.5 16.8 16 19 12 19 C8 19 4.5 16.8 2 12 Z",
            "M15 12 A3 3 0 1 1 9 12 A3 3 0 1 1 15 12 Z"
        ]
    })

    onNameChanged: requestPaint()
    onColorChanged: requestPaint()
    onStrokeWidthChanged: requestPaint()
    onVisibleChanged: if (visible) requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        const parts = glyph.paths[glyph.name];
        if (!parts)
            return;
        const scale = Math.min(width, height) / 24;
        ctx.translate((width - 24 * scale) / 2, (height - 24 * scale) / 2);
        ctx.scale(scale, scale);
        ctx.strokeStyle = glyph.color;
        ctx.lineWidth = glyph.strokeWidth;
        ctx.lineCap = "round";
        ctx.lineJoin = "round";
        for (const part of parts) {
            ctx.beginPath();
            ctx.path = part;
            ctx.stroke();
        }
    }
}
