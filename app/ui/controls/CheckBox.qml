import QtQuick
import Kavro.Foundation

// A 16 × 16 box with a white check mark on ink when checked. It only draws
// its state: the parent handles the pointer and binds `checked`.
Item {
    id: root

    property bool checked: false

    width: 16
    height: 16
    implicitWidth: 16
    implicitHeight: 16

    Rectangle {
        x: 0
        y: 0
        width: 16
        height: 16
        radius: 4
        border.width: 1.25
        color: root.checked ? Theme.ink : Theme.card
        border.color: root.checked ? Theme.ink : Theme.secondary
    }
    Loader {
        active: root.checked
        sourceComponent: Icon {
            objectName: "checkmark"
            name: "checkmark"
            size: 10
            weight: Theme.bold
            color: Theme.label_on_accent
            width: Math.max(box_width, 0)
            height: Math.max(box_height, 0)
            x: (16 - width) / 2
            y: (16 - height) / 2
        }
    }
}
