import QtQuick
import Kavro.Foundation

// A still busy marker: eight dots on a ring of radius 6, growing darker clockwise.
Item {
    id: root

    width: 20
    height: 20

    Repeater {
        model: 8
        Rectangle {
            required property int index
            width: 2
            height: 2
            radius: 1
            x: root.width / 2 - 1 + 6 * Math.sin(Math.PI / 4 * index)
            y: root.height / 2 - 1 - 6 * Math.cos(Math.PI / 4 * index)
            color: Theme.ink
            opacity: 0.25 + 0.09 * index
        }
    }
}
