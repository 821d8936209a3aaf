import QtQuick
import Kavro.Foundation
import Kavro.Window

// "Let Claude use my connectors" with the note under it and the switch at
// the right, in a bordered box as high as its text and 16 around it.
Rectangle {
    id: root
    objectName: "connectors_box"

    height: text_column.height + 32
    implicitHeight: height
    radius: 14
    color: Theme.card
    border.width: 1
    border.color: Theme.border

    Column {
        id: text_column
        x: 18
        y: 16
        width: root.width - 126
        spacing: 3
        Body {
            objectName: "connectors_label"
            width: text_column.width
            text: "Let Claude use my connectors"
            weight: 600
            color: Theme.label
        }
        Paragraph {
            objectName: "connectors_note"
            width: text_column.width
            text: ReprocessData.connectors_note
            size: 13
            color: Theme.secondary
        }
    }
    ConnectorsSwitch {
        x: root.width - 72
        y: 16
    }
}
