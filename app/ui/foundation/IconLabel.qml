import QtQuick
import Kavro.Foundation

// An icon followed by a Body on one line, the icon centred on the label's capitals.
Item {
    id: root

    property string icon
    property string text
    property color color: Theme.ink
    property real size: 14
    property int weight: 400

    readonly property real natural_width: glyph.box_width + 8 + label.natural_width

    implicitWidth: natural_width
    height: label.line_box
    implicitHeight: label.line_box

    Icon {
        id: glyph
        name: root.icon
        size: root.size
        weight: root.weight
        color: root.color
        x: 0
        y: Metrics.snap(Metrics.round(root.size * Theme.text_ascender) - root.size * 1490 / 2048 * 0.5 - height * 0.5, Theme.scale)
    }
    Body {
        id: label
        text: root.text
        size: root.size
        weight: root.weight
        color: root.color
        x: glyph.box_width + 8
        y: 0
        width: natural_width
    }
}
