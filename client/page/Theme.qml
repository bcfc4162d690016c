pragma Singleton
import QtQuick

// The one place for the look: colours (the specified oklch values converted to sRGB), radii,
// fonts, spacing and the layout breakpoints.
QtObject {
    readonly property color primary: "#4f39f6"
    readonly property color primaryDark: "#372aac"
    readonly property color primaryPale: "#eef2ff"
    readonly property color success: "#009966"
    readonly property color successPale: "#ecfdf5"
    readonly property color error: "#e7000b"
    readonly property color errorDark: "#9f0712"
    readonly property color errorPale: "#fef2f2"
    readonly property color errorBorder: "#ffc9c9"
    readonly property color caution: "#fe9a00"
    readonly property color cautionPale: "#fffbeb"
    readonly property color neutralDark: "#1d293d"
    readonly property color neutral: "#62748e"
    readonly property color neutralLight: "#90a1b9"
    readonly property color border: "#e2e8f0"
    readonly property color fieldBackground: "#f8fafc"
    readonly property color windowBackground: "#f1f5f9"
    readonly property color card: "#ffffff"

    readonly property int remPx: 16
    readonly property int radiusCard: 24
    readonly property int radiusBox: 16
    readonly property int radiusControl: 12

    readonly property string fontFamily: "Inter"
    readonly property string monoFamily: "DejaVu Sans Mono"

    readonly property int breakpointSmall: 640
    readonly property int breakpointMedium: 768
}
