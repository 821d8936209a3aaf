import QtQuick
import Kavro.Foundation

// A small tinted tag saying where a step runs; sizes itself.
Item {
    id: root

    property string text
    property bool active: false

    implicitWidth: label.natural_width + 16
    implicitHeight: label.height + 4
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        x: 0
        y: 0
        width: root.width
        height: root.height
        radius: root.height / 2
        border.width: 0
        color: root.active ? Theme.highlight : Theme.tint
    }
    Body {
        id: label
        x: 8
        y: 2
        width: natural_width
        text: root.text
        size: 11
        weight: Theme.semibold
        color: root.active ? Theme.ink : Theme.secondary
    }
}
