import QtQuick
import Kavro.Foundation

// A section's rounded panel: its rows stacked with no spacing, the panel as
// high as the rows that exist.
Rectangle {
    id: root

    default property alias rows: stack.data

    objectName: "panel"
    height: stack.height
    radius: 10
    color: Theme.panel_fill
    border.width: 0.5
    border.color: Theme.panel_border

    Column {
        id: stack
        width: root.width
    }
}
