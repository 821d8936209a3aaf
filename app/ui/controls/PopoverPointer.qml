import QtQuick
import Kavro.Foundation

// The pointer on a pop-over card's top edge: a triangle 20 wide and 10 high,
// its tip up, filled with the card's colour under a 0.5 px hairline on its
// two upper sides. Drawn as the top half of a square turned by 45°: a path
// shape would keep a stale scene-graph node in the software renderer when
// its pop-over is closed and opened again before the next frame.
Item {
    id: root

    property color fill: Theme.card
    property color line: Theme.menu_border

    width: 20
    height: 10
    clip: true

    Rectangle {
        width: 10 * Math.SQRT2
        height: width
        x: 10 - width / 2
        y: 10 - height / 2
        rotation: 45
        antialiasing: true
        color: root.fill
        border.width: 0.5
        border.color: root.line
    }
}
