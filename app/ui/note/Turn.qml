import QtQuick
import Kavro.Foundation
import Kavro.Window

// One turn of the transcript: the speaker, the start time, the play marker on
// the play head's turn, and the text the logic has already broken into lines.
// A click anywhere plays from the turn's start. A long turn comes as its head
// (no lines) and blocks of its lines (part > 0): a block draws its lines only,
// and leaves the pointer to the head beneath it.
Item {
    id: root

    // A TurnRow, or the list delegate's model object with the same fields.
    property var row
    readonly property bool block: !!row && row.part > 0

    readonly property bool marked: !!row && row.mark > TurnMark.Unmarked
    readonly property var time_runs: row && row.time_runs ? row.time_runs : []
    // Where the last time run ends, relative to the time's x.
    readonly property real time_end: time_runs.length > 0
        ? time_runs[time_runs.length - 1].x + time_runs[time_runs.length - 1].width + 1 : 0

    Rectangle {
        objectName: "marker_fill"
        width: root.width
        height: root.height
        radius: 8
        border.width: 0
        color: root.marked ? Theme.tint : "transparent"
    }

    Rectangle {
        objectName: "hover_fill"
        width: root.width
        height: root.height
        radius: 8
        border.width: 0
        color: area.containsMouse ? Theme.hover : "transparent"
    }

    Body {
        id: speaker
        objectName: "speaker"
        x: 10
        y: root.marked ? 6.5 : 6
        width: natural_width
        text: root.row ? root.row.speaker : ""
        size: 13
        weight: Theme.semibold
        color: root.row && root.row.is_me ? Theme.accent : Theme.ink
    }

    RunLine {
        id: time
        objectName: "time"
        x: 10 + speaker.natural_width + 6
        y: root.marked ? 7.5 : 7
        width: 0
        runs: root.time_runs
        size: 12
        color: Theme.secondary
        use_color: true
    }

    Loader {
        objectName: "marker"
        active: root.marked
        x: time.x + root.time_end + 6
        y: 7.5
        width: root.width
        height: time.height
        sourceComponent: Item {
            Icon {
                id: glyph
                objectName: "marker_icon"
                x: 0
                y: Metrics.snap((time.height - height) * 0.5 + 0.5, Theme.scale)
                width: implicitWidth
                height: implicitHeight
                name: "arrowtriangle.right.fill"
                size: 9
                color: Theme.accent
            }
            Body {
                objectName: "marker_text"
                x: glyph.width + 5
                y: 1
                width: natural_width
                text: root.row && root.row.mark === TurnMark.Playing ? "playing" : "here"
                size: 12
                weight: Theme.medium
                color: Theme.accent
            }
        }
    }

    LineStack {
        objectName: "text"
        x: 10
        y: root.block ? 0 : root.marked ? 25.5 : 24
        width: root.width - 20
        height: 0
        lines: root.row ? root.row.lines : []
    }

    MouseArea {
        id: area
        objectName: "touch"
        anchors.fill: parent
        enabled: !root.block
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: if (root.row) Note.play_turn(root.row.start)
    }
}
