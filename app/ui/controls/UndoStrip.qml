import QtQuick
import Kavro.Foundation

// The one-line confirmation after an edit: a check mark, the message and an
// "Undo" link at the right end. 18 px high; the parent gives the width.
Item {
    id: root

    property string text

    signal undo()

    height: 18
    implicitHeight: 18

    Icon {
        id: glyph
        objectName: "glyph"
        name: "checkmark.circle.fill"
        size: 15
        color: Theme.ink
        x: 0
        width: box_width
        height: box_height
        y: Metrics.snap((18 - box_height) / 2, Theme.scale)
    }
    Body {
        id: message
        objectName: "message"
        text: root.text
        size: 13
        color: Theme.secondary
        overflow: Text.ElideRight
        x: glyph.box_width + 10
        y: Metrics.snap((18 - height) / 2, Theme.scale)
        width: Math.min(natural_width, root.width - (glyph.box_width + 10) - 12 - link.width)
        visible: width > 0
    }
    LinkButton {
        id: link
        objectName: "undo"
        text: "Undo"
        size: 13
        x: root.width - width
        y: Metrics.snap((18 - height) / 2, Theme.scale)
        onClicked: root.undo()
    }
}
