import QtQuick
import QtQuick.Layouts
import Kavro.Foundation

// One text in one font: height from the font metrics, baseline on a whole
// logical pixel, natural width measured at the window's physical resolution.
// Body, Title and Digits are this with their font. In a layout it fills the
// width left to it.
Item {
    id: root

    property string text
    property color color: Theme.ink
    property int weight: 400
    property real size: 14
    property real letter_spacing: 0
    property int overflow: Text.ElideNone      // Text.ElideNone (clip) or Text.ElideRight
    property int wrap: Text.NoWrap
    property int max_lines: 0
    property real line_height: 1.0

    property string family: "Inter"
    property real ascender: Theme.text_ascender
    property real descender: Theme.text_descender

    readonly property real baseline_y: Metrics.round(size * ascender)
    readonly property real line_box: Metrics.line_height(size, ascender, descender)
    readonly property real natural_width: Metrics.natural(Metrics.text_width(text, family, Math.round(size * Theme.scale), weight,
                                                                             letter_spacing * Theme.scale), Theme.scale)
    // The width the shown text lays itself out at (it can differ from the
    // measure by the rounding of glyph advances at the drawn size).
    readonly property real drawn_width: shown.implicitWidth
    readonly property real text_height: Metrics.ceil_px(shown.y + shown.implicitHeight, Theme.scale)
    readonly property int line_count: shown.lineCount
    readonly property bool truncated: shown.truncated

    implicitWidth: natural_width
    implicitHeight: line_box
    height: line_box
    Layout.minimumWidth: (overflow !== Text.ElideNone || wrap !== Text.NoWrap) ? 0 : natural_width
    Layout.preferredWidth: natural_width
    Layout.fillWidth: true
    Layout.minimumHeight: height
    Layout.maximumHeight: height

    Text {
        id: shown
        x: 0
        // The first baseline falls on round(size × ascender).
        y: root.baseline_y - root.size * root.ascender
        width: root.width
        text: root.text
        textFormat: Text.PlainText
        color: root.color
        font.family: root.family
        font.pixelSize: root.size
        font.weight: root.weight
        font.letterSpacing: root.letter_spacing
        wrapMode: root.wrap
        elide: root.overflow
        maximumLineCount: root.max_lines > 0 ? root.max_lines : 2147483647
        lineHeight: root.line_height
        Accessible.role: Accessible.StaticText
        Accessible.name: root.text
    }
}
