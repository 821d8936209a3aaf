import QtQuick
import Kavro.Foundation

// The grey line under the steps while no step is written again; one line
// that runs past the column rather than wrap.
Item {
    id: root
    objectName: "nothing_to_redo"

    height: sentence.height + 12
    implicitHeight: height
    implicitWidth: sentence.natural_width

    Body {
        id: sentence
        objectName: "nothing_text"
        x: 0
        y: 12
        width: Math.max(root.width, natural_width)
        text: "Nothing to redo. Tick the note at least: your instructions apply to it."
        size: 13
        color: Theme.secondary
    }
}
