import QtQuick

// A line icon drawn on a 24-unit grid and scaled to the item, the same on every system.
// `filled` fills the first shape instead of stroking it.
Canvas {
    id: icon

    property string name
    property color color: "black"
    property real strokeWidth: 2
    property bool filled: false

    implicitWidth: 18
    implicitHeight: 18
    antialiasing: true
    Accessible.ignored: true

    readonly property var paths: ({
        plus: ["M12 5 V19", "M5 12 H19"],
        logOut: [
            "M9 21 H5 A2 2 0 0 1 3 19 V5 A2 2 0 0 1 5 3 H9",
            "M16 17 L21 12 L16 7",
            "M21 12 H9"
        ],
        search: ["M18 11 A7 7 0 1 1 4 11 A7 7 0 1 1 18 11 Z", "M21 21 L16 16"],
        key: [
            "M11.5 16.5 A4.5 4.5 0 1 1 2.5 16.5 A4.5 4.5 0 1 1 11.5 16.5 Z",
            "M10.2 13.3 L20.5 3",
            "M15.5 8 L18.5 11",
            "M18.5 5 L21 7.5"
        ],
        fileArchive: [
            "M14 2 H6 A2 2 0 0 0 4 4 V20 A2 2 0 0 0 6 22 H18 A2 2 0 0 0 20 20 V8 Z",
            "M14 2 V8 H20",
            "M10 5 H11.5",
            "M10 8.5 H11.5",
            "M9.5 12 H12 V16.5 H9.5 Z"
        ],
        gear: [
            "M19 12 A7 7 0 1 1 5 12 A7 7 0 1 1 19 12 Z",
            "M15 12 A3 3 0 1 1 9 12 A3 3 0 1 1 15 12 Z",
            "M12 2 V5", "M12 19 V22", "M2 12 H5", "M19 12 H22",
            "M4.9 4.9 L7 7", "M17 17 L19.1 19.1", "M4.9 19.1 L7 17", "M17 7 L19.1 4.9"
        ],
        download: [
            "M12 4 V15",
            "M7.5 10.5 L12 15 L16.5 10.5",
            "M4 15 V18 A2 2 0 0 0 6 20 H18 A2 2 0 0 0 20 18 V15"
        ],
        upload: [
            "M12 15 V4",
            "M7.5 8.5 L12 4 L16.5 8.5",
            "M4 15 V18 A2 2 0 0 0 6 20 H18 A2 2 0 0 0 20 18 V15"
        ],
        shield: ["M12 2.5 L19.5 5.5 V11.5 C19.5 16 16.4 19.6 12 21.5 C7.6 19.6 4.5 16 4.5 11.5 V5.5 Z"],
        shieldCheck: [
            "M12 2.5 L19.5 5.5 V11.5 C19.5 16 16.4 19.6 12 21.5 C7.6 19.6 4.5 16 4.5 11.5 V5.5 Z",
            "M9 12 L11.2 14.2 L15.2 10.2"
        ],
        trash: [
            "M3 6 H21",
            "M8 6 V4.5 A1.5 1.5 0 0 1 9.5 3 H14.5 A1.5 1.5 0 0 1 16 4.5 V6",
            "M19 6 L18.1 19.6 A2.5 2.5 0 0 1 15.6 22 H8.4 A2.5 2.5 0 0 1 5.9 19.6 L5 6",
            "M10 11 V17",
            "M14 11 V17"
        ],
        pen: ["M16.5 3.5 L20.5 7.5 L8 20 L3 21 L4 16 Z", "M14 6 L18 10"],
        copy: [
            "M10 8 H19 A2 2 0 0 1 21 10 V19 A2 2 0 0 1 19 21 H10 A2 2 0 0 1 8 19 V10 A2 2 0 0 1 10 8 Z",
            "M16 8 V5 A2 2 0 0 0 14 3 H5 A2 2 0 0 0 3 5 V14 A2 2 0 0 0 5 16 H8"
        ],
        check: ["M5 12.5 L10 17.5 L19 7"],
        close: ["M6 6 L18 18", "M18 6 L6 18"],
        refresh: [
            "M20 11 A8 8 0 0 0 5.6 6.6 L3 9",
            "M3 4 V9 H8",
            "M4 13 A8 8 0 0 0 18.4 17.4 L21 15",
            "M21 20 V15 H16"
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
        ]
    })

    onNameChanged: requestPaint()
    onColorChanged: requestPaint()
    onFilledChanged: requestPaint()
    onStrokeWidthChanged: requestPaint()
    // A canvas hidden when it was created has not painted yet.
    onVisibleChanged: if (visible) requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        const parts = icon.paths[icon.name];
        if (!parts)
            return;
        const scale = Math.min(width, height) / 24;
        ctx.translate((width - 24 * scale) / 2, (height - 24 * scale) / 2);
        ctx.scale(scale, scale);
        ctx.strokeStyle = icon.color;
        ctx.fillStyle = icon.color;
        ctx.lineWidth = icon.strokeWidth;
        ctx.lineCap = "round";
        ctx.lineJoin = "round";
        for (let i = 0; i < parts.length; ++i) {
            ctx.beginPath();
            ctx.path = parts[i];
            if (i === 0 && icon.filled)
                ctx.fill();
            else
                ctx.stroke();
        }
    }
}
