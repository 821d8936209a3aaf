import QtQuick
import Kavro.Foundation

// The splitter between two columns: a 1 px line with a 9 px grip. Dragging
// proposes a new share of the total width through `dragged`, from the share
// it is given; a double-click asks for the default share through `reset`.
// It never moves itself. The line eases to its hover look in 120 ms, at once
// while reduced motion is asked for.
Item {
    id: root

    property real total_width: 0
    // The left column's share of the total width, as the screen has it now.
    property real share: 0

    signal dragged(real share)
    signal reset()

    readonly property bool active: grip.containsMouse || grip.pressed
    property real press_x: 0

    width: 1

    Rectangle {
        objectName: "line"
        x: 0
        y: 0
        height: root.height
        width: root.active ? 2 : 1
        color: root.active ? Theme.border : Theme.line
        border.width: 0
        Behavior on width {
            enabled: !Motion.reduced
            NumberAnimation { duration: 120; easing.type: Easing.BezierSpline; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
        Behavior on color {
            enabled: !Motion.reduced
            ColorAnimation { duration: 120; easing.type: Easing.BezierSpline; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
    }

    MouseArea {
        id: grip
        objectName: "grip"
        x: -4
        y: 0
        width: 9
        height: root.height
        hoverEnabled: true
        cursorShape: Qt.SplitHCursor
        onPressed: (mouse) => { root.press_x = mouse.x }
        onPositionChanged: (mouse) => {
            if (pressed && root.total_width > 0)
                root.dragged(root.share + (mouse.x - root.press_x) / root.total_width)
        }
        onDoubleClicked: root.reset()
    }
}
