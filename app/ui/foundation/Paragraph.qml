import QtQuick
import QtQuick.Layouts
import Kavro.Foundation

// One text in one style, wrapped at word boundaries to its width; its height
// is whole lines of the font's line height. It may be cut to a number of
// lines, and by default never leaves the last word alone on the last line.
// In a layout it fills the width left to it.
Item {
    id: root

    property string text
    property color color: Theme.ink
    property int weight: 400
    property real size: 14
    property real spacing: 0
    property int max_lines: 0
    property bool no_lone_word: true

    readonly property real line_box: Metrics.line_height(size, Theme.text_ascender, Theme.text_descender)
    readonly property real pitch: size * (Theme.text_ascender + Theme.text_descender)
    readonly property int natural_lines: Metrics.line_count(text, Theme.text_font, size, weight, width)
    readonly property bool cut: max_lines >= 1 && natural_lines > max_lines
    readonly property int lines: cut ? max_lines : natural_lines
    readonly property real factor: (line_box + spacing + 0.01) / pitch
    readonly property bool checks_last_word: no_lone_word && !cut && lines >= 2
    readonly property string without_last: checks_last_word ? Words.but_last(text) : ""
    readonly property bool lone_last_word: checks_last_word && without_last !== "" && Metrics.line_count(without_last, Theme.text_font, size, weight, width) < lines
    readonly property string pushed_text: lone_last_word ? Words.pushed(text) : ""
    // Where the last words cannot move the text shows as it is.
    readonly property string shown_text: pushed_text !== "" ? pushed_text : text
    readonly property real natural_width: Metrics.natural(Metrics.text_width(text, Theme.text_font, Math.round(size * Theme.scale), weight), Theme.scale)

    height: lines * line_box + (lines - 1) * spacing
    implicitHeight: height
    implicitWidth: natural_width
    Layout.minimumWidth: 0
    Layout.preferredWidth: natural_width
    Layout.fillWidth: true
    Layout.minimumHeight: height
    Layout.maximumHeight: height

    Text {
        id: shown
        readonly property real physical: Math.ceil(root.size * Theme.text_ascender * Theme.scale) + Math.ceil(root.size * Theme.text_descender * Theme.scale)
        x: 0
        // Lifted by the half line gap the taller lines would add above the first.
        y: (Math.floor((root.pitch * Theme.scale - physical) / 2)
            - Math.floor((root.pitch * root.factor * Theme.scale - physical) / 2)) / Theme.scale
        width: root.width
        text: root.shown_text
        textFormat: Text.PlainText
        color: root.color
        font.family: Theme.text_font
        font.pixelSize: root.size
        font.weight: root.weight
        wrapMode: Text.WordWrap
        lineHeightMode: Text.FixedHeight
        lineHeight: root.line_box + root.spacing
        maximumLineCount: root.max_lines > 0 ? root.max_lines : 2147483647
        elide: root.max_lines > 0 ? Text.ElideRight : Text.ElideNone
        Accessible.role: Accessible.StaticText
        Accessible.name: root.shown_text
    }
}
