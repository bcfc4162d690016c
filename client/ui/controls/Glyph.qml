import QtQuick

// A line glyph drawn on a 24-unit grid, scaled to the item: "lock", "eye", "eyeOff", "upload",
// "shieldCheck", "key", "externalLink",
// "chevronDown". Drawn, not taken from a font, so it looks the same on
// every system.
Canvas {
    id: glyph

    property string name
    property color color: "black"
    property real strokeWidth: 2

    implicitWidth: 20
    implicitHeight: 20
    antialiasing: true

    readonly property var paths: ({
        lock: [
            "M6.5 11 H17.5 A2 2 0 0 1 19.5 13 V19 A2 2 0 0 1 17.5 21 H6.5 A2 2 0 0 1 4.5 19 V13 A2 2 0 0 1 6.5 11 Z",
            "M8 11 V7.5 A4 4 0 0 1 16 7.5 V11",
            "M12 15 V17"
        ],
        eye: [
            "M2 12 C4.5 7.2 8 5 12 5 C16 5 19.5 7.2 22 12 C19.5 16.8 16 19 12 19 C8 19 4.5 16.8 2 12 Z",
            "M15 12 A3 3 0 1 1 9 12 A3 3 0 1 1 15 12 Z"
        ],
        eyeOff: [
            "M9.9 5.2 C10.6 5.1 11.3 5 12 5 C16 5 19.5 7.2 22 12 C21.3 13.4 20.5 14.6 19.6 15.6",
            "M6.6 6.6 C4.7 7.8 3.2 9.6 2 12 C4.5 16.8 8 19 12 19 C13.9 19 15.7 18.5 17.3 17.4",
            "M14.1 14.1 A3 3 0 0 1 9.9 9.9",
            "M3 3 L21 21"
        ],
        upload: [
            "M12 15 V4",
            "M7.5 8.5 L12 4 L16.5 8.5",
            "M4 15 V18 A2 2 0 0 0 6 20 H18 A2 2 0 0 0 20 18 V15"
        ],
        shieldCheck: [
            "M12 3 L19 6 V11.5 C19 15.8 16.1 19.2 12 21 C7.9 19.2 5 15.8 5 11.5 V6 Z",
            "M9 12 L11.2 14.2 L15.2 10.2"
        ],
        key: [
            "M11.5 16.5 A4.5 4.5 0 1 1 2.5 16.5 A4.5 4.5 0 1 1 11.5 16.5 Z",
            "M10.2 13.3 L20.5 3",
            "M15.5 8 L18.5 11",
            "M18.5 5 L21 7.5"
        ],
        chevronDown: [
            "M6 9 L12 15 L18 9"
        ],
        externalLink: [
            "M18 13.5 V19 A2 2 0 0 1 16 21 H5 A2 2 0 0 1 3 19 V8 A2 2 0 0 1 5 6 H10.5",
            "M15 3 H21 V9",
            "M10 14 L21 3"
        ]
    })

    onNameChanged: requestPaint()
    onColorChanged: requestPaint()
    onStrokeWidthChanged: requestPaint()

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
