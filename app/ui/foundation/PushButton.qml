import QtQuick
import QtQuick.Layouts
import Kavro.Foundation

// The settings window's push button: a white rounded box 22 px tall with a
// hairline border and a soft shadow, its label centred on the pixel grid.
Item {
    id: root

    property string text

    signal clicked()

    readonly property real fixed_width: label.text_width + 24

    implicitWidth: fixed_width
    implicitHeight: 22
    width: fixed_width
    height: 22
    Layout.minimumWidth: fixed_width
    Layout.maximumWidth: fixed_width
    Layout.preferredWidth: fixed_width
    Layout.fillWidth: false
    Layout.minimumHeight: 22
    Layout.maximumHeight: 22

    // The drop shadow (0.5 down, blur 1.5, black at 25 %) as two soft layers.
    Rectangle {
        x: -0.75
        y: -0.25
        width: root.width + 1.5
        height: 22 + 1.5
        radius: 6.75
        color: Theme.button_shadow_outer
    }
    Rectangle {
        x: -0.25
        y: 0.25
        width: root.width + 0.5
        height: 22 + 0.5
        radius: 6.25
        color: Theme.button_shadow_inner
    }
    Rectangle {
        id: box
        x: 0
        y: 0
        width: root.width
        height: 22
        radius: 6
        color: area.pressed ? Theme.button_pressed : Theme.control
        border.width: 0.5
        border.color: Theme.button_border
    }

    SettingsText {
        id: label
        text: root.text
        color: root.enabled ? Theme.label : Theme.label_tertiary
        width: text_width
        height: 15
        x: Metrics.snap((root.width - text_width) / 2, Theme.scale)
        y: Metrics.snap(3.5, Theme.scale)
    }

    MouseArea {
        id: area
        x: 0
        y: 0
        width: root.width
        height: 22
        enabled: root.enabled
        onClicked: root.clicked()
    }
}
