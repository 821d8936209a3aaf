import QtQuick
import Kavro.Foundation
import Kavro.Controls

// The drop hint, 60 high, in a dashed frame: idle level bars, the hint and
// the "Choose File…" button. It only draws a drop target: files dropped
// here reach the window's drop, which lies under the sheet.
Item {
    id: root

    signal choose()

    height: 60
    implicitHeight: 60

    // The rounded corners of a 1.5 px outline; the straight parts are
    // covered and drawn again as dashes.
    Rectangle {
        x: 0
        y: 0
        width: root.width
        height: 60
        radius: 10
        color: "transparent"
        border.width: 1.5
        border.color: Theme.border
    }
    Repeater {
        model: [[10, 0, root.width - 20, 1.5], [10, 58.5, root.width - 20, 1.5], [0, 10, 1.5, 40], [root.width - 1.5, 10, 1.5, 40]]
        Rectangle {
            required property var modelData
            x: modelData[0]
            y: modelData[1]
            width: modelData[2]
            height: modelData[3]
            border.width: 0
            color: Theme.card
        }
    }
    Dashes { x: 12; y: 0; length: root.width - 24; color: Theme.border }
    Dashes { x: 12; y: 58.5; length: root.width - 24; color: Theme.border }
    Dashes { x: 0; y: 12; length: 36; vertical: true; color: Theme.border }
    Dashes { x: root.width - 1.5; y: 12; length: 36; vertical: true; color: Theme.border }

    LevelBars {
        id: bars
        objectName: "bars"
        x: 14
        y: Metrics.snap((60 - height) / 2, Theme.scale)
        size: 18
        color: Theme.border
        animated: true
    }
    Body {
        objectName: "hint"
        x: 62.9
        y: Metrics.snap((60 - height) / 2, Theme.scale)
        width: natural_width
        text: "Or drop audio here, or on the window"
        color: Theme.secondary
    }
    CardButton {
        objectName: "choose"
        x: root.width - 14 - width
        y: 14
        text: "Choose File…"
        onClicked: root.choose()
    }
}
