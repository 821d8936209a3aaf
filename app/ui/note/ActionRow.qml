import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// One action of the note: tick box, the lines the note view broke, the owner
// at the top right, smaller lines at the bottom and a time link. The box
// shows the row's state only; a tick goes to the logic, which sends the row
// back.
Item {
    id: root

    property var item: null

    readonly property real side: item ? item.side_width : 0
    readonly property string detail: item && item.detail ? item.detail : ""
    readonly property var meta: item && item.meta_lines ? item.meta_lines : []

    Item {
        objectName: "tick_area"
        x: 10
        y: 8
        width: 16
        height: 16
        Item {
            objectName: "tick_layer"
            x: 0
            y: 0
            width: 16
            height: 16
            opacity: tick.pressed ? 0.7 : 1.0
            CheckBox {
                objectName: "tick_box"
                x: 0
                y: 0
                checked: !!root.item && root.item.checked
            }
        }
        MouseArea {
            id: tick
            objectName: "tick"
            x: 0
            y: 0
            width: 16
            height: 16
            cursorShape: Qt.PointingHandCursor
            onClicked: Note.action_ticked(root.item.id)
        }
    }
    LineStack {
        objectName: "text"
        x: 36
        y: 6
        width: root.item ? root.item.text_width : 0
        height: 0
        lines: root.item ? root.item.lines : []
    }
    Loader {
        objectName: "meta"
        active: root.meta.length > 0
        x: 36
        y: root.height - 6 - 15 * root.meta.length
        width: root.item ? root.item.text_width : 0
        height: 0
        sourceComponent: LineStack { lines: root.meta }
    }
    Loader {
        objectName: "detail"
        active: root.detail !== ""
        y: 8
        x: item ? root.width - 10 - item.width - (root.side > 0 ? root.side + 8 : 0) : 0
        sourceComponent: Body {
            text: root.detail
            size: 12
            weight: Theme.semibold
            color: Math.abs(root.item.tone - Tone.Accent) < 0.000001 ? Theme.accent : Theme.secondary
            width: natural_width
        }
    }
    Loader {
        objectName: "time_link"
        active: root.side > 0
        x: root.width - 10 - root.side
        y: 10
        width: root.side
        sourceComponent: TimeLink {
            text: root.item.label
            size: 12
            icon_offset: 0.3
            onClicked: Note.jump(root.item.time)
        }
    }
}
