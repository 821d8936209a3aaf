import QtQuick
import Kavro.Foundation

// The faint tint behind a clickable thing while the pointer is over it:
// its box grown by `inset` left and right and half of it above and below.
Item {
    id: root

    property bool on: false
    property real inset: 4
    property real radius: 6

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    Rectangle {
        x: -root.inset
        y: -root.inset / 2
        width: root.width + 2 * root.inset
        height: root.height + root.inset
        radius: root.radius
        border.width: 0
        color: root.on ? Theme.hover : "transparent"
    }
}
