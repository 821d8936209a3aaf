import QtQuick
import Kavro.Foundation

// The small "+" link of the rules editor: a plus and a label in the accent
// colour, with a hover tint. A click only reports itself.
Item {
    id: root

    property string text

    signal clicked()

    readonly property color current_color: area.pressed ? Theme.accent_pressed : Theme.accent

    implicitWidth: plus.box_width + 8 + label.natural_width
    implicitHeight: label.height
    width: implicitWidth
    height: implicitHeight

    HoverFill {
        x: 0
        y: 0
        width: root.width
        height: root.height
        on: area.containsMouse
    }
    Icon {
        id: plus
        objectName: "plus"
        name: "plus"
        size: 13
        weight: Theme.medium
        color: root.current_color
        x: 0
        width: box_width
        height: box_height
        y: Metrics.snap(8.27099609375 - box_height / 2, Theme.scale)
    }
    Body {
        id: label
        objectName: "label"
        text: root.text
        size: 13
        weight: Theme.regular
        color: root.current_color
        x: plus.box_width + 8
        y: 0
        width: natural_width
    }
    MouseArea {
        id: area
        x: 0
        y: 0
        width: root.width
        height: root.height
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
