import QtQuick
import Kavro.Foundation

// What a replacement would change: an optional symbol, then the hint
// wrapped over the rest of the 364.
Item {
    id: root

    property string text
    property string icon

    readonly property real text_x: glyph.item ? glyph.item.width + 8 : 0

    width: 364
    height: Math.max(glyph.item ? glyph.item.height + 1 : 0, hint.height)

    Loader {
        id: glyph
        objectName: "hint_icon"
        active: root.icon !== ""
        x: 0
        y: 1
        sourceComponent: Icon {
            name: root.icon
            size: 12
            color: Theme.secondary
            width: Math.max(box_width, 0)
            height: Math.max(box_height, 0)
        }
    }
    Paragraph {
        id: hint
        objectName: "hint"
        x: root.text_x
        y: 0
        width: 364 - root.text_x
        text: root.text
        size: 12
        color: Theme.secondary
        no_lone_word: false
    }
}
