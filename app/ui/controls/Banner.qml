import QtQuick
import Kavro.Foundation

// A tinted notice box: a symbol on the left and a wrapped text beside it.
// The parent gives the width; the height follows the text.
Item {
    id: root

    property bool warning: false
    property string text

    readonly property real text_x: glyph.box_width + 12 + 8

    implicitHeight: fill.height
    height: fill.height

    Rectangle {
        id: fill
        x: 0
        y: 0
        width: root.width
        height: Math.max(label.height, 17) + 18
        radius: Theme.radius_small
        border.width: 0
        color: root.warning ? Theme.highlight : Theme.tint
    }
    Icon {
        id: glyph
        name: root.warning ? "exclamationmark.triangle.fill" : "hourglass"
        size: 14
        x: 12
        y: 9
        width: box_width
        height: 17
    }
    Body {
        id: label
        objectName: "text"
        x: root.text_x
        y: 9
        width: root.width - root.text_x - 12
        height: text_height
        wrap: Text.WordWrap
        text: root.text
    }
}
