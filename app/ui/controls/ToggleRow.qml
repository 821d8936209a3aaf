import QtQuick
import QtQuick.Layouts
import Kavro.Foundation

// A settings row for one on/off setting: the label (and note) on the left and
// a switch on the right; a thin line on top unless it is first of its group.
Item {
    id: root

    property string text
    property string note
    property bool on: false
    property bool enabled: true
    property bool first: false

    signal toggled(bool on)

    readonly property real preferred_height: Math.max(38, Math.max(label.block_height, 18) + 18)

    implicitWidth: label.preferred_width + 64
    implicitHeight: preferred_height
    Layout.minimumWidth: 64
    Layout.preferredWidth: implicitWidth
    Layout.fillWidth: true
    Layout.minimumHeight: 38
    Layout.preferredHeight: preferred_height

    Loader {
        active: !root.first
        sourceComponent: Rectangle {
            objectName: "separator"
            x: 10
            y: 0
            width: root.width - 20
            height: 1
            color: Theme.separator
        }
    }
    RowText {
        id: label
        objectName: "label"
        text: root.text
        note: root.note
        enabled: root.enabled
        x: 10
        y: 9
        width: Math.max(root.width - 64, 0)
        height: root.height - 18
    }
    Switch {
        id: toggle
        objectName: "switch"
        on: root.on
        enabled: root.enabled
        // After the text cell, which is never narrower than 0.
        x: Math.max(root.width - 10 - 32, 10 + 12)
        y: 9 + Math.max(root.height - 36, 0) / 2
        onToggled: (on) => root.toggled(on)
    }
}
