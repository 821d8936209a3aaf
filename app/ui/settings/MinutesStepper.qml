import QtQuick
import Kavro.Foundation
import Kavro.Controls

// The minutes stepper: a white box with an up and a down chevron. A click
// on a half reports the minutes one up or down, held to 0..60, also when
// that is the value shown; the stepper keeps no value of its own. Disabled,
// it is dimmed and takes no clicks.
Item {
    id: root

    property int minutes: 0

    signal stepped(int minutes)

    readonly property color tint: enabled ? Theme.chevron : Theme.label_tertiary

    width: 15
    height: 22

    Shadow {
        anchors.fill: parent
        radius: 4
        blur: 1.5
        color: Theme.control_shadow
    }
    Rectangle {
        anchors.fill: parent
        radius: 4
        color: Theme.control
    }
    Icon {
        objectName: "up_chevron"
        name: "chevron.up"
        size: 7
        weight: 700
        color: root.tint
        width: Math.max(box_width, 0)
        height: 10
        x: (15 - width) / 2
        y: 1
    }
    Icon {
        objectName: "down_chevron"
        name: "chevron.down"
        size: 7
        weight: 700
        color: root.tint
        width: Math.max(box_width, 0)
        height: 10
        x: (15 - width) / 2
        y: 11
    }
    MouseArea {
        objectName: "step_up"
        x: 0
        y: 0
        width: 15
        height: 11
        onClicked: root.stepped(Math.min(root.minutes + 1, 60))
    }
    MouseArea {
        objectName: "step_down"
        x: 0
        y: 11
        width: 15
        height: 11
        onClicked: root.stepped(Math.max(root.minutes - 1, 0))
    }
}
