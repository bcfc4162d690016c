pragma Singleton
import QtQuick
import Clavora

// The one place for the look: colours, radii, fonts, spacing and the layout breakpoints.
// Colours are sRGB renderings of the palette's oklch values (gamut-clipped): primary
// oklch(51.1% .262 276.966), success oklch(59.6% .145 163.225), error oklch(57.7% .245 27.325),
// neutral dark oklch(27.9% .041 260.031), with pale tints and greys of the same families.
QtObject {
    // Indigo: the primary colour.
    readonly property color primary: "#4f39f6"
    readonly property color primaryHover: "#432dd7"
    readonly property color primaryDark: "#372aac"
    readonly property color primaryPale: "#eef2ff"
    readonly property color primaryTint: "#e0e7ff"
    readonly property color primaryBorder: "#c6d2ff"

    // Emerald: success.
    readonly property color success: "#009966"
    readonly property color successPale: "#ecfdf5"
    readonly property color successTint: "#d0fae5"

    // Red: errors.
    readonly property color error: "#e7000b"
    readonly property color errorDark: "#9f0712"
    readonly property color errorPale: "#fef2f2"
    readonly property color errorBorder: "#ffc9c9"

    // Amber: cautions.
    readonly property color caution: "#fe9a00"
    readonly property color cautionPale: "#fffbeb"

    // Slate: neutrals, darkest first.
    readonly property color neutralDarkest: "#0f172b"
    readonly property color neutralDark: "#1d293d"
    readonly property color neutralStrong: "#314158"
    readonly property color neutralMedium: "#45556c"
    readonly property color neutral: "#62748e"
    readonly property color neutralLight: "#90a1b9"
    readonly property color borderStrong: "#cad5e2"
    readonly property color border: "#e2e8f0"
    readonly property color paleButton: "#f1f5f9"
    readonly property color fieldBackground: "#f8fafc"
    readonly property color windowBackground: "#f1f5f9"
    readonly property color card: "#ffffff"
    readonly property color shadow: "#0f172b"

    // The workspace: the dark generator card (slate, with a green monospace password), the
    // amber tip box, the audit's percentage (green above 80, amber otherwise), the pulsing dot
    // beside the subtitle, and the veil under its dialogs.
    readonly property color generatorCard: neutralDark
    readonly property color generatorBox: neutralDarkest
    readonly property color generatorBorder: neutralStrong
    readonly property color generatorPassword: "#00d492"
    readonly property color generatorLabel: borderStrong
    readonly property color generatorTrack: neutralMedium
    readonly property color tipBorder: "#fee685"
    readonly property color tipHeading: "#973c00"
    readonly property color tipText: "#bb4d00"
    readonly property color tipIcon: "#e17100"
    readonly property color auditGood: success
    readonly property color auditCaution: tipIcon
    readonly property color liveDot: "#00bc7d"
    readonly property color rowHover: fieldBackground
    readonly property color veil: neutralDark
    readonly property real veilOpacity: 0.45
    readonly property int veilBlur: 8

    // The four colours of the Google mark.
    readonly property color googleBlue: "#4285f4"
    readonly property color googleGreen: "#34a853"
    readonly property color googleYellow: "#fbbc05"
    readonly property color googleRed: "#ea4335"

    // Sizes in logical pixels; 1rem = 16 px.
    readonly property int remPx: 16
    readonly property int radiusCard: 24      // main cards, 1.5rem
    readonly property int radiusBox: 16       // inner boxes, 1rem
    readonly property int radiusControl: 12   // fields and buttons, 0.75rem
    readonly property int cardMaxWidth: 448   // 28rem
    readonly property int cardPadding: 32
    readonly property int windowMargin: 20
    readonly property int spacingSmall: 8
    readonly property int spacing: 16
    readonly property int spacingLarge: 24
    readonly property int controlHeight: 48
    readonly property int buttonHeight: 50
    // The workspace's outer margin (narrow windows, then from 768 px), grid gap and panel padding.
    readonly property int marginNarrow: 16
    readonly property int marginWide: 24
    readonly property int gridGap: 20
    readonly property int panelPadding: 20

    readonly property string fontFamily: "Inter"
    // Fixed-pitch on every system (see MonospaceFont).
    readonly property string monoFamily: MonospaceFont.family
    readonly property int fontTiny: 10
    readonly property int fontSmall: 12
    readonly property int fontLabel: 11
    readonly property int fontBody: 14
    readonly property int fontField: 15
    readonly property int fontLarge: 20
    readonly property int fontHeading: 24
    readonly property int fontTitle: 30

    readonly property int breakpointSmall: 640
    readonly property int breakpointMedium: 768
}
