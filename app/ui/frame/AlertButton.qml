import QtQuick
import Kavro.Foundation

// One button of the confirmation alert: a pill, grey or in the destructive look.
Item {
    id: root
    property bool destructive: false
    property string text
    signal clicked()

    height: 28

    Rectangle {
        objectName: "fill"
        x: 0
        y: 0
        width: root.width
        height: 28
        radius: 14
        color: root.destructive ? (area.pressed ? Theme.alert_destructive_pressed : Theme.alert_destructive)
                                : (area.pressed ? Theme.alert_button_pressed : Theme.alert_button)
    }
    SystemText {
        objectName: "label"
        text: root.text
        width: natural_width
        height: 15
        x: Metrics.snap((root.width - natural_width) / 2, Theme.scale)
        y: Metrics.snap(6.5, Theme.scale)
        color: root.destructive ? Theme.alert_destructive_label : Theme.label
    }
    MouseArea {
        id: area
        x: 0
        y: 0
        width: root.width
        height: 28
        onClicked: root.clicked()
    }
}
