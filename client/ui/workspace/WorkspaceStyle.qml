pragma Singleton
import QtQuick

// The few values the workspace needs beyond the shared Theme: the dark generator card, the
// amber tip box, the audit's colours and the grid's spacing.
QtObject {
    // The generator card: dark slate with a green monospace password.
    readonly property color generatorCard: "#1d293d"
    readonly property color generatorBox: "#0f172b"
    readonly property color generatorBorder: "#314158"
    readonly property color generatorPassword: "#00d492"
    readonly property color generatorLabel: "#cad5e2"
    readonly property color generatorTrack: "#45556c"

    // The amber tip box.
    readonly property color tipBorder: "#fee685"
    readonly property color tipHeading: "#973c00"
    readonly property color tipText: "#bb4d00"
    readonly property color tipIcon: "#e17100"

    // The audit's percentage: green above 80, amber otherwise.
    readonly property color auditGood: "#009966"
    readonly property color auditCaution: "#e17100"

    // The pulsing dot beside the subtitle.
    readonly property color liveDot: "#00bc7d"

    readonly property color rowHover: "#f8fafc"
    readonly property color veil: "#1d293d"
    readonly property real veilOpacity: 0.45
    readonly property int veilBlur: 8

    // Outer margin and grid gap: narrow windows, then from 768 px.
    readonly property int marginNarrow: 16
    readonly property int marginWide: 24
    readonly property int gridGap: 20
    readonly property int panelPadding: 20
}
