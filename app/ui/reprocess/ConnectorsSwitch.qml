import QtQuick
import Kavro.Foundation
import Kavro.Window

// The sheet's own 54 × 24 switch for the connectors of this run. It moves
// only when the logic writes ReprocessData.connectors; a click asks for the
// flip. While blocked it is half transparent and deaf. Its 200 ms slides are
// skipped while the desktop asks for reduced motion.
Item {
    id: root
    objectName: "connectors_switch"

    readonly property bool on: ReprocessData.connectors
    readonly property bool blocked: ReprocessData.connectors_blocked

    width: 54
    height: 24
    implicitWidth: 54
    implicitHeight: 24
    opacity: blocked ? 0.5 : 1

    Rectangle {
        objectName: "track"
        x: 0
        y: 0
        width: 54
        height: 24
        radius: 12
        border.width: 0
        color: root.on ? Theme.accent : Theme.redo_track_off
        Behavior on color {
            enabled: !Motion.reduced
            ColorAnimation { duration: 200; easing.type: Easing.Linear }
        }
    }
    Item {
        objectName: "knob"
        x: root.on ? 20 : 0
        y: 0
        width: 34
        height: 24
        Behavior on x {
            enabled: !Motion.reduced
            NumberAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
        // The knob is its flat shadow under a thin edge.
        Rectangle {
            anchors.fill: parent
            radius: 12
            border.width: 0
            color: Theme.redo_knob
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: "transparent"
            border.width: 1.5
            border.color: Theme.redo_knob_edge
        }
    }
    MouseArea {
        objectName: "switch_area"
        x: 0
        y: 0
        width: 54
        height: 24
        enabled: !root.blocked
        cursorShape: Qt.PointingHandCursor
        onClicked: ReprocessData.toggle_connectors()
    }
}
