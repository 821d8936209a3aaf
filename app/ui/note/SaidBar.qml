import QtQuick
import Kavro.Foundation
import Kavro.Window

// The memo's folded "What you said" bar: chevron, title, caption and the
// word the logic gives at its right end; a click anywhere sends the row's key.
Item {
    id: root

    property var item: null

    readonly property bool open: !!item && item.checked

    Rectangle {
        id: frame
        objectName: "frame"
        x: 10
        y: 0
        width: root.width - 20
        height: root.height
        color: "transparent"
        border.width: 1
        border.color: Theme.line
        radius: 8

        Rectangle {
            objectName: "hover_band"
            x: 10
            y: 10
            width: root.width - 40
            height: 21
            radius: 6
            border.width: 0
            color: band.containsMouse ? Theme.hover : "transparent"
        }
        Icon {
            objectName: "chevron"
            name: root.open ? "chevron.down" : "chevron.right"
            size: 10
            weight: Theme.bold
            color: Theme.secondary
            width: box_width
            height: box_height
            x: 14 + Metrics.snap((12 - box_width) / 2, Theme.scale)
            y: 12 + Metrics.snap(14 - baseline_y, Theme.scale)
        }
        Body {
            id: title
            objectName: "title"
            text: "What you said"
            weight: Theme.semibold
            x: 34
            y: 12
            width: natural_width
        }
        Body {
            objectName: "caption"
            text: "\u00b7 the full transcript, word for word"
            color: Theme.secondary
            overflow: Text.ElideRight
            x: 34 + title.width + 8
            y: 12
            width: Math.min(natural_width, word.x - 8 - x)
            visible: width > 0
        }
        Body {
            id: word
            objectName: "word"
            text: root.item && root.item.text ? root.item.text : ""
            color: Theme.accent
            weight: Theme.medium
            size: 13
            x: frame.width - 14 - width
            y: 13
            width: natural_width
        }
        Loader {
            objectName: "open_rule"
            active: root.open
            x: 0
            y: 41
            width: frame.width
            height: 1
            sourceComponent: Rectangle { color: Theme.line }
        }
        MouseArea {
            id: band
            objectName: "band"
            x: 0
            y: (root.height - 41) / 2
            width: frame.width
            height: 41
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: Note.item_clicked(root.item.id)
        }
    }
}
