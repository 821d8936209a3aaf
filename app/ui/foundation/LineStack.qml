import QtQuick
import Kavro.Foundation

// Lines that the note view has already broken and styled, one RunLine each at
// the line's own y; not clipped to the stack's box.
Item {
    id: root

    property var lines

    Repeater {
        model: root.lines
        RunLine {
            required property var model
            readonly property var line: model.modelData !== undefined ? model.modelData : model
            runs: line.runs
            size: line.size
            x: 0
            y: line.y
            width: root.width
            color: "transparent"
            use_color: false
        }
    }
}
