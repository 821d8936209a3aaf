import QtQuick
import Kavro.Foundation

// A page title: plain words then accent words, the accent words underlined
// by a wave; measures both parts itself. Wider than max_width, it is cut
// there with an ellipsis.
Item {
    id: root

    property string lead
    property string accent
    property real size: 28
    property real max_width: Number.POSITIVE_INFINITY

    readonly property real lead_width: Metrics.natural(Metrics.text_width(lead, shown.family, Math.round(size * Theme.scale),
                                                                          shown.weight, shown.letter_spacing * Theme.scale), Theme.scale)
    readonly property real full_width: Math.min(shown.natural_width, max_width)
    readonly property real wave_start: lead === "" ? 0 : lead_width

    width: full_width
    height: shown.line_box + 2
    implicitWidth: width
    implicitHeight: height

    Title {
        id: shown
        x: 0
        y: 0
        size: root.size
        letter_spacing: -0.02 * root.size
        width: root.full_width
        overflow: Text.ElideRight
        text: root.lead + root.accent
    }

    Wave {
        objectName: "wave"
        visible: root.full_width > root.wave_start
        x: root.wave_start - 1.25
        y: root.size * 270 / 1200 * 0.55 + Metrics.round(root.size * 1.025) - 6 - 1.25
        width: span + 2.5
        height: 14.5
        span: Math.max(0, root.full_width - root.wave_start)
        mid: 6
        amplitude: 4.4
        inset: 1.25
    }
}
