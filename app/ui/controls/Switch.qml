import QtQuick
import Kavro.Foundation
import Kavro.Controls

// The settings window's 32 × 18 toggle. A click reports the wanted state; the
// knob follows `on` as the owner of the setting sets it, sliding in 120 ms
// unless the desktop asks for reduced motion.
Item {
    id: root

    property bool on: false

    signal toggled(bool on)

    width: 32
    height: 18
    implicitWidth: 32
    implicitHeight: 18

    Rectangle {
        objectName: "track"
        x: 0
        y: 0
        width: 32
        height: 18
        radius: 9
        border.width: 0
        color: !root.on ? Theme.control_off : root.enabled ? Theme.control_accent : Theme.control_accent_disabled
    }
    Item {
        id: knob
        objectName: "knob"
        x: root.on ? 16 : 2
        y: 2
        width: 14
        height: 14
        Behavior on x {
            enabled: !Motion.reduced
            NumberAnimation { duration: 120; easing.type: Easing.Linear }
        }
        Shadow {
            anchors.fill: parent
            radius: 7
            blur: 2
            color: Theme.control_shadow
        }
        Rectangle {
            anchors.fill: parent
            radius: 7
            color: Theme.control
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.enabled
        onClicked: root.toggled(!root.on)
    }
}
