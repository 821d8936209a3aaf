import QtQuick
import Kavro.Foundation

// What My actions shows when nothing is waiting on the user.
Column {
    id: root

    spacing: 6

    Row {
        objectName: "heading"
        spacing: 8
        Icon {
            objectName: "symbol"
            name: "checkmark"
            size: 16
            weight: Theme.bold
            width: box_width
            height: Math.max(box_height, heading_title.height)
        }
        Title {
            id: heading_title
            objectName: "heading_title"
            text: "Nothing waiting on you."
            size: 16
            width: natural_width
        }
    }
    Paragraph {
        objectName: "explanation"
        text: "Actions given to you in a meeting show up here, and the things to do from your memos."
        color: Theme.secondary
        no_lone_word: false
        width: root.width
    }
}
