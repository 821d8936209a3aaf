import QtQuick
import Kavro.Foundation

// One spelling: its text and a cross that asks to remove it; only the cross
// reacts to the pointer.
Item {
    id: root

    property string text

    signal remove()

    readonly property real text_width: label.natural_width
    readonly property real cross_width: cross.box_width

    width: 10 + text_width + 4 + cross_width + 10
    height: 23

    Rectangle {
        x: 0
        y: 0
        width: root.width
        height: 23
        radius: 11.5
        border.width: 0
        color: Theme.tint
    }
    Body {
        id: label
        objectName: "text"
        x: 10
        y: 3
        width: natural_width
        text: root.text
    }
    Item {
        objectName: "cross"
        x: 10 + root.text_width + 4
        y: 3
        width: root.cross_width
        height: 17

        // The tint covers the whole cross it answers for.
        HoverFill {
            objectName: "tint"
            x: 0
            y: 0
            width: parent.width
            height: 17
            on: area.containsMouse
        }
        Icon {
            id: cross
            name: "xmark"
            size: 9
            weight: 700
            width: Math.max(box_width, 0)
            height: Math.max(box_height, 0)
            x: (parent.width - width) / 2
            y: (17 - height) / 2
            opacity: area.pressed ? 0.7 : 1
        }
        MouseArea {
            id: area
            objectName: "area"
            x: 0
            y: 0
            width: parent.width
            height: 17
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: root.remove()
        }
    }
}
