import QtQuick
import Kavro.Foundation

// The clickable suggestion chip: a plus and a label in a thin rounded border.
// The parent gives its width; it is 28 high.
Item {
    id: root

    property string text

    signal clicked()

    height: 28
    implicitHeight: 28

    HoverFill {
        x: 0
        y: 0
        width: root.width
        height: 28
        inset: 0
        radius: 14
        on: area.containsMouse
    }

    Item {
        objectName: "content"
        width: root.width
        height: 28
        opacity: area.pressed ? 0.7 : 1

        Rectangle {
            x: 0
            y: 0
            width: root.width
            height: 28
            color: "transparent"
            border.width: 1
            border.color: Theme.border
            radius: 14
        }
        Icon {
            id: plus
            name: "plus"
            size: 12
            weight: Theme.medium
            color: Theme.label
            x: 12
            width: box_width
            height: box_height
            y: Metrics.snap(label.y + 12 - 4.365234375 - box_height / 2, Theme.scale)
        }
        Body {
            id: label
            objectName: "label"
            text: root.text
            size: 12
            weight: 500
            color: Theme.label
            width: natural_width
            x: plus.box_width + 12 + 8
            y: Metrics.snap((28 - height) / 2, Theme.scale)
        }
    }

    MouseArea {
        id: area
        x: 0
        y: 0
        width: root.width
        height: 28
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
