import QtQuick
import Kavro.Foundation
import Kavro.Controls

// One action in My actions: tick box, the wrapped text, its details, the
// owner and a time link. It never changes its own look: a tick and a click
// on the time are reported, and the line comes back rebuilt.
Item {
    id: root

    // The entry (ActionLine): owner is `tag`, the time's text `time`, its seconds `at`.
    property var line: null
    // The row's top in the scrolling content, to put its parts on whole pixels.
    property real content_top: 0

    signal open()
    signal tick()

    readonly property bool done: !!line && line.done
    readonly property string owner: line && line.tag ? line.tag : ""
    readonly property string meta: line && line.meta ? line.meta : ""
    readonly property string time_text: line && line.time ? line.time : ""
    readonly property bool has_time: time_text !== ""
    readonly property real owner_width: owner !== "" ? owner_label.natural_width : 0
    readonly property real time_width: has_time ? time_link.implicitWidth : 0
    readonly property real side: (owner !== "" ? owner_width + (has_time ? 8 : 0) : 0) + time_width
    readonly property real nudge: !has_time ? 0 : (owner !== "" ? 2 : 1.74)
    readonly property real text_height: text.height
    readonly property real meta_height: meta !== "" ? details.height : 0
    readonly property real row_height: 26 + Math.max(text_height - 14 + (meta !== "" ? meta_height + 2 : 0),
                                                     has_time ? nudge + 3 : 4)

    function snapped(d) { return Math.floor((content_top + d) * Theme.scale + 0.5) / Theme.scale - content_top }

    height: row_height

    Item {
        objectName: "tick_area"
        x: 10
        y: root.snapped(8)
        width: 16
        height: 16
        Item {
            objectName: "tick_layer"
            x: 0
            y: 0
            width: 16
            height: 16
            opacity: tick_click.pressed ? 0.7 : 1.0
            CheckBox {
                objectName: "tick_box"
                x: 0
                y: 0
                checked: root.done
            }
        }
        MouseArea {
            id: tick_click
            objectName: "tick"
            x: 0
            y: 0
            width: 16
            height: 16
            cursorShape: Qt.PointingHandCursor
            onClicked: root.tick()
        }
    }
    Paragraph {
        id: text
        objectName: "text"
        x: 36
        y: root.snapped(6)
        width: root.width - 56 - root.side
        text: root.line ? root.line.text : ""
        spacing: 2
        color: root.done ? Theme.secondary : Theme.ink
    }
    Paragraph {
        id: details
        objectName: "details"
        visible: root.meta !== ""
        x: 36
        y: root.snapped(6 + text.height + 2)
        width: text.width
        text: root.meta
        size: 12
        color: Theme.secondary
    }
    Body {
        id: owner_label
        objectName: "owner"
        visible: root.owner !== ""
        text: root.owner
        size: 12
        weight: Theme.semibold
        color: root.line && root.line.mine && !root.done ? Theme.accent : Theme.secondary
        x: root.width - 10 - root.side
        y: root.snapped(8)
        width: natural_width
    }
    TimeLink {
        id: time_link
        objectName: "time_link"
        visible: root.has_time
        text: root.time_text
        size: 12
        icon_offset: -0.5
        x: root.width - 10 - width
        y: root.snapped(8 + root.nudge)
        onClicked: root.open()
    }
}
