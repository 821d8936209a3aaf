import QtQuick
import Kavro.Foundation

// One entry of My actions: a recording's head or one action line, with the
// gap above it (none for the first head, 26 before a later head, 2 before a
// line). Its height is the gap plus the head's 22 or the line's height.
Item {
    id: block

    required property var model
    required property int index

    signal open(string recording, real seconds)
    signal tick(string recording, string key, bool done)

    readonly property bool head: !!model.head
    readonly property real gap: head ? (index === 0 ? 0 : 26) : 2

    height: gap + (head ? 22 : (line.item ? line.item.row_height : 0))

    Loader {
        objectName: "head"
        active: block.head
        x: 0
        y: Metrics.snap(block.y + block.gap, Theme.scale) - block.y
        width: block.width
        height: 22
        sourceComponent: RecordingHead {
            line: block.model
            onOpen: block.open(block.model.recording, -1)
        }
    }
    Loader {
        id: line
        objectName: "line"
        active: !block.head
        x: 0
        y: block.gap
        width: block.width
        sourceComponent: ActionLineRow {
            line: block.model
            content_top: block.y + block.gap
            onOpen: block.open(block.model.recording, block.model.at)
            onTick: block.tick(block.model.recording, block.model.key, !block.model.done)
        }
    }
}
