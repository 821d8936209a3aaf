import QtQuick
import Kavro.Foundation
import Kavro.Controls

// The sheet's footer: the note on the left, Cancel and the run button on
// the right. A note taller than the buttons pushes them down to its middle.
Item {
    id: root

    property string note: "Each recording uses two Claude calls on your plan. Runs go one at a time."
    property string run_label
    property bool can_run: false

    signal cancel()
    signal run()

    readonly property real text_height: text.height
    readonly property real band: Math.max(text_height, 32)

    height: band + 4
    implicitHeight: height

    Paragraph {
        id: text
        objectName: "note"
        x: 0
        y: 4 + Metrics.snap((root.band - height) / 2, Theme.scale)
        width: 480 - cancel_button.width - 10 - run_button.width
        text: root.note
        size: 12
        color: Theme.secondary
    }
    CardButton {
        id: cancel_button
        objectName: "cancel"
        x: run_button.x - 10 - width
        y: 4 + Metrics.snap((root.band - 32) / 2, Theme.scale)
        text: "Cancel"
        onClicked: root.cancel()
    }
    CardButton {
        id: run_button
        objectName: "run"
        x: root.width - width
        y: 4 + Metrics.snap((root.band - 32) / 2, Theme.scale)
        accent: true
        active: root.can_run
        text: root.run_label
        onClicked: root.run()
    }
}
