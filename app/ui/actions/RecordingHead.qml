import QtQuick
import Kavro.Foundation

// A recording's head in My actions: its title, which opens it, and when it
// was recorded.
Item {
    id: root

    property var line: null
    signal open()

    height: 22

    HoverFill {
        objectName: "hover"
        x: title.x
        y: title.y
        width: title.width
        height: title.height
        on: area.containsMouse
    }
    Title {
        id: title
        objectName: "title"
        text: root.line ? root.line.text : ""
        size: 15
        overflow: Text.ElideRight
        x: 10
        y: 0
        width: Math.min(natural_width, root.width - 20)
        opacity: area.pressed ? 0.7 : 1.0
    }
    MouseArea {
        id: area
        objectName: "click"
        x: title.x
        y: title.y
        width: title.width
        height: title.height
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.open()
    }
    Body {
        objectName: "date"
        text: root.line ? root.line.meta : ""
        size: 13
        color: Theme.secondary
        x: title.width + 18
        y: 2
        width: natural_width
    }
}
