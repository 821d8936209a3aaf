import QtQuick
import QtQuick.Layouts
import Kavro.Foundation

// Text in the platform's interface font ("system-ui") at 13 px, measured at the
// physical resolution; its content height is snapped up to physical pixels.
// Word-wrapped text breaks where the same measurement says, so a box as wide
// as the natural width holds the text on one line.
Item {
    id: root

    property string text
    property color color: Theme.system_label
    property int weight: 460
    property real letter_spacing: 0.5
    property real line_height: 1.05
    property int wrap: Text.NoWrap
    property int overflow: Text.ElideNone
    property int alignment: Text.AlignLeft

    readonly property bool breaks_lines: wrap === Text.WordWrap
    // "system-ui" draws in Inter: measured in Inter at size × scale.
    readonly property real natural_width: Metrics.natural(
        Measure.width(text, 13 * Theme.scale, weight, letter_spacing * Theme.scale), Theme.scale)
    readonly property string shown_text: breaks_lines
        ? Measure.broken(text, 13 * Theme.scale, weight, letter_spacing * Theme.scale, width * Theme.scale)
        : text
    readonly property real content_height: Metrics.label_height(shown.implicitHeight, 0.3779296875, Theme.scale)
    readonly property real minimum_width: (wrap === Text.NoWrap && overflow === Text.ElideNone) ? natural_width : 0

    implicitWidth: natural_width
    implicitHeight: 15
    height: 15
    Layout.minimumWidth: minimum_width
    Layout.preferredWidth: Math.max(natural_width, minimum_width)

    Text {
        id: shown
        x: 0
        y: -0.3779296875
        width: root.width
        text: root.shown_text
        textFormat: Text.PlainText
        color: root.color
        font.family: "system-ui"
        font.pixelSize: 13
        font.weight: root.weight
        font.letterSpacing: root.letter_spacing
        lineHeight: root.line_height
        wrapMode: root.breaks_lines ? Text.NoWrap : root.wrap
        elide: root.overflow
        horizontalAlignment: root.alignment
        verticalAlignment: Text.AlignTop
        Accessible.role: Accessible.StaticText
        Accessible.name: root.text
    }
}
