import QtQuick
import Kavro.Foundation

// One event of the calendar panel, 324 wide: a checkmark column on the
// linked event, the title over the detail, tinted when linked (also under
// the pointer) or hovered. A click picks the event by its id.
Item {
    id: root

    // A CalendarEvent row: detail, id, title, linked.
    property var event: ({})

    signal picked(string id)

    readonly property bool linked: !!(event && event.linked)
    readonly property bool hovered: area.containsMouse

    width: 324
    height: title.height + detail.height + 12

    Rectangle {
        objectName: "fill"
        x: 0
        y: 0
        width: root.width
        height: root.height
        radius: 6
        color: root.linked ? Theme.tint : (root.hovered ? Theme.hover : "transparent")
    }
    Item {
        objectName: "check_box"
        x: 8
        y: 6
        width: 14
        height: root.height - 12
        opacity: root.linked ? 1 : 0
        Icon {
            objectName: "check"
            name: "checkmark"
            size: 11
            weight: 700
            x: Metrics.snap((14 - box_width) / 2, Theme.scale)
            y: Metrics.snap((parent.height - box_height) / 2, Theme.scale)
            width: box_width
            height: box_height
        }
    }
    Body {
        id: title
        objectName: "title"
        x: 30
        y: 6
        // A long title is cut 8 before the row's right edge.
        width: 286
        text: root.event && root.event.title ? root.event.title : ""
        size: 14
        weight: 600
        overflow: Text.ElideRight
    }
    Body {
        id: detail
        objectName: "detail"
        x: 30
        y: 6 + title.height
        width: Math.max(natural_width, 286)
        text: root.event && root.event.detail ? root.event.detail : ""
        size: 12
        color: Theme.secondary
    }
    MouseArea {
        id: area
        objectName: "area"
        x: 0
        y: 0
        width: root.width
        height: root.height
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.picked(root.event && root.event.id ? root.event.id : "")
    }
}
