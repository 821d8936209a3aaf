import QtQuick
import Kavro.Foundation
import Kavro.Controls

// The "Show done" check box with its label: it shows `checked` and reports a
// click anywhere on it; its hover tint covers the box and the label.
Item {
    id: root

    property bool checked: false
    signal clicked()

    width: label.width + 22
    height: 17

    HoverFill {
        objectName: "hover"
        on: area.containsMouse
    }
    Item {
        objectName: "group"
        x: 0
        y: 0
        width: root.width
        height: root.height
        opacity: area.pressed ? 0.7 : 1.0
        CheckBox {
            objectName: "box"
            x: 0
            y: 0.5
            checked: root.checked
        }
        Body {
            id: label
            objectName: "label"
            text: "Show done"
            x: 22
            y: 0
            width: natural_width
        }
    }
    MouseArea {
        id: area
        objectName: "click"
        x: 0
        y: 0
        width: root.width
        height: root.height
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
