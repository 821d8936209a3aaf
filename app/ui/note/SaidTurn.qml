import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// One turn of a memo's transcript: a time link that plays from the turn and
// the turn's lines; the turn being played is tinted.
Item {
    id: root

    property var item: null

    Rectangle {
        objectName: "highlight"
        x: 16
        y: 0
        width: root.width - 32
        height: root.height
        radius: 8
        border.width: 0
        color: root.item && root.item.current ? Theme.tint : "transparent"
    }
    TimeLink {
        objectName: "time_link"
        x: 24
        y: 10
        width: root.item ? root.item.side_width : 0
        text: root.item ? root.item.label : ""
        size: 12
        icon_offset: 0.3
        onClicked: Note.play_turn(root.item.time)
    }
    LineStack {
        objectName: "text"
        x: 88
        y: 6
        width: root.item ? root.item.text_width : 0
        lines: root.item ? root.item.lines : []
    }
}
