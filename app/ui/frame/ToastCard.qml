import QtQuick
import Kavro.Foundation
import Kavro.Window

// The toast: a pill near the bottom of the window with an icon, the message
// (wrapped to two lines at most) and a Dismiss link. Clicks outside the link
// reach what lies beneath.
Item {
    id: root
    objectName: "toast"
    property real area_width: 0
    property real area_height: 0
    // Room kept free at the area's foot (the note's player bar).
    property real lift: 0

    readonly property real icon_w: icon.box_width
    readonly property real link_w: link.implicitWidth
    readonly property real row_w: icon_w + message.natural_width + link_w + 20
    readonly property real toast_w: Math.min(row_w + 32, area_width - 80)
    readonly property real message_w: Math.max(0, toast_w - 32 - icon_w - link_w - 20)
    readonly property real row_h: Math.max(icon.box_height, message.height, link.implicitHeight)
    readonly property real toast_h: row_h + 20

    Item {
        id: pill
        objectName: "toast_card"
        width: root.toast_w
        height: root.toast_h
        x: Metrics.snap((root.area_width - width) / 2, Theme.scale)
        y: root.area_height - 22 - root.lift - height

        // The shadow: offset 3 down, softened by a few widening copies.
        Repeater {
            model: 6
            Rectangle {
                x: -index * 1.5
                y: 3 - index * 1.5
                width: pill.width + index * 3
                height: pill.height + index * 3
                radius: height / 2
                color: Theme.ink
                opacity: 0.08 / 6 * (1 - index / 6)
            }
        }
        Rectangle {
            objectName: "toast_fill"
            x: 0
            y: 0
            width: pill.width
            height: pill.height
            radius: height / 2
            color: Toast.good ? Theme.card : Theme.highlight
            border.width: 1
            border.color: Theme.border
        }

        Item {
            objectName: "toast_row"
            x: 16
            y: 10
            width: pill.width - 32
            height: root.row_h

            Icon {
                id: icon
                objectName: "toast_icon"
                x: 0
                y: Math.max(root.row_h - box_height, 0) / 2
                name: Toast.good ? "checkmark.circle.fill" : "exclamationmark.triangle.fill"
                color: Toast.good ? Theme.accent : Theme.ink
                size: 12
            }
            Body {
                id: message
                objectName: "toast_message"
                x: root.icon_w + 10
                y: Math.max(root.row_h - height, 0) / 2
                width: root.message_w
                height: text_height
                text: Toast.text
                size: 13
                wrap: Text.Wrap
                max_lines: 2
                overflow: Text.ElideRight
            }
            LinkButton {
                id: link
                objectName: "toast_dismiss"
                x: root.icon_w + 10 + root.message_w + 10
                y: Math.max(root.row_h - height, 0) / 2
                text: "Dismiss"
                color: Theme.ink
                onClicked: Toast.dismissed()
            }
        }
    }
}
