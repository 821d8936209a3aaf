import QtQuick
import Kavro.Foundation
import Kavro.Window

// One point of the note: an optional symbol, the lines the note view broke,
// the tint of the selected point; a point with a time is a link that sends
// its key.
Item {
    id: root

    property var item: null

    readonly property bool timed: !!item && item.time >= 0
    readonly property string icon: item && item.icon ? item.icon : ""

    Rectangle {
        objectName: "highlight"
        x: 0
        y: 0
        width: root.width
        height: root.height
        radius: 8
        color: root.item && root.item.current ? Theme.tint : "transparent"
    }
    Rectangle {
        objectName: "hover"
        x: 0
        y: 0
        width: root.width
        height: root.height
        radius: 8
        color: area.containsMouse && root.timed ? Theme.hover : "transparent"
    }
    Loader {
        objectName: "symbol_box"
        active: root.icon !== ""
        x: 10
        y: 7
        width: 14
        height: 17
        sourceComponent: Item {
            Icon {
                objectName: "symbol"
                name: root.icon
                size: 11
                weight: Theme.bold
                color: Theme.secondary
                width: box_width
                height: box_height
                x: Metrics.snap((14 - box_width) / 2, Theme.scale)
                y: Metrics.snap(14 - baseline_y, Theme.scale)
            }
        }
    }
    LineStack {
        objectName: "text"
        x: root.icon !== "" ? 34 : 10
        y: 7
        width: root.item ? root.item.text_width : 0
        height: 0
        lines: root.item ? root.item.lines : []
    }
    MouseArea {
        id: area
        objectName: "click"
        x: 0
        y: 0
        width: root.width
        height: root.height
        enabled: root.timed
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: Note.item_clicked(root.item.id)
    }
}
