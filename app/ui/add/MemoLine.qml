import QtQuick
import Kavro.Foundation
import Kavro.Controls

// One Voice Memos recording: a tick box, its date and its length or why it
// cannot be picked. Tinted while picked; a recording only in iCloud is
// dimmed and takes no clicks. It shows the row it is given and reports a
// click; the tick changes when the logic sends the row again.
Item {
    id: root
    objectName: "memo_line"

    property var row: null
    readonly property bool local: row ? row.local : false
    readonly property bool picked: row ? row.picked : false

    signal clicked()

    height: 8 + date.height + 1 + detail.height + 8
    opacity: local ? 1 : 0.55

    Rectangle {
        objectName: "fill"
        x: 0
        y: 0
        width: root.width
        height: root.height
        radius: 8
        border.width: 0
        color: root.picked ? Theme.tint : "transparent"
    }
    HoverFill {
        objectName: "hover"
        x: 0
        y: 0
        inset: 0
        radius: 8
        on: area.containsMouse && root.local
    }
    Item {
        objectName: "content"
        x: 0
        y: 0
        width: root.width
        height: root.height
        opacity: area.pressed ? 0.7 : 1

        CheckBox {
            objectName: "tick"
            x: 10
            y: Metrics.snap((root.height - 16) / 2, Theme.scale)
            checked: root.picked
        }
        Body {
            id: date
            objectName: "when"
            x: 38
            y: 8
            width: natural_width
            text: root.row ? root.row.when : ""
            weight: 600
        }
        Body {
            id: detail
            objectName: "detail"
            x: 38
            y: 8 + date.height + 1
            width: natural_width
            text: root.row ? root.row.detail : ""
            size: 13
            color: Theme.secondary
        }
    }
    MouseArea {
        id: area
        objectName: "area"
        x: 0
        y: 0
        width: root.width
        height: root.height
        enabled: root.local
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
