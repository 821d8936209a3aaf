import QtQuick
import Kavro.Foundation

// The line shown when every Voice Memos recording is already in the
// library: a check mark centred on the text's first line, and the text.
Item {
    id: root

    implicitHeight: label.height
    height: label.height

    Icon {
        id: mark
        objectName: "mark"
        x: 0
        y: Metrics.snap(8.9072265625 - height / 2, Theme.scale)
        name: "checkmark"
        size: 14
        color: Theme.secondary
    }
    Body {
        id: label
        objectName: "text"
        x: mark.width + 8
        y: 0
        width: natural_width
        text: "Everything in Voice Memos is already in kavro."
        color: Theme.secondary
    }
}
