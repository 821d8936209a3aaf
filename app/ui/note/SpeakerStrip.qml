import QtQuick
import Kavro.Foundation
import Kavro.Window

// Who spoke when: a name per lane, the lanes with their bars, the played part
// at full strength while levels exist, the play marker, and a seek on the
// left button's release. Reports its track's width to the logic.
Item {
    id: root

    readonly property int lane_rows: Note.lanes.count
    readonly property real row_height: Note.strip_height + 3
    readonly property real track_width: width - 86
    readonly property bool played_part: Note.progress >= 0 && Note.has_levels

    height: row_height * Math.max(lane_rows, 1)
    implicitHeight: height

    // The release position as a fraction of the track; NaN when none can be had.
    function fraction(x) {
        if (!(track_width > 0)) return NaN
        const f = x / track_width
        if (!isFinite(f)) return NaN
        return Math.max(Math.min(f, 1), 0)
    }

    // Reported after the current step: the width moves while the logic is
    // writing the global, and its handler must not run inside that write.
    property bool started: false
    function report() { Note.strip_laid_out(track_width) }
    Component.onCompleted: { started = true; Qt.callLater(report) }
    onTrack_widthChanged: if (started) Qt.callLater(report)

    Repeater {
        model: Note.lanes
        Item {
            id: label_row
            required property var model
            required property int index
            readonly property var lane: model.modelData !== undefined ? model.modelData : model
            objectName: "label" + index
            x: 0
            y: index * root.row_height
            width: 78
            height: root.row_height
            Body {
                objectName: "name"
                text: label_row.lane.name
                size: 9
                weight: 600
                overflow: Text.ElideRight
                color: label_row.lane.mine ? Theme.accent : Theme.secondary
                width: Math.min(natural_width, 78)
                x: 78 - width
                y: Metrics.snap((label_row.height - height) / 2, Theme.scale)
            }
        }
    }

    Item {
        objectName: "track"
        x: 86
        y: 0
        width: root.track_width
        height: root.height

        Lanes {
            objectName: "lanes"
            x: 0
            y: 0
            width: root.track_width
            height: root.height
            bars: Note.bars
            lane_height: Note.strip_height
            lane_count: root.lane_rows
            bar_opacity: root.played_part ? 0.32 : 1.0
        }

        Loader {
            objectName: "played"
            active: root.played_part
            x: 0
            y: 0
            sourceComponent: Item {
                width: root.track_width * Note.progress
                height: root.height
                clip: true
                Lanes {
                    objectName: "played_lanes"
                    x: 0
                    y: 0
                    width: root.track_width
                    height: root.height
                    bars: Note.bars
                    lane_height: Note.strip_height
                    lane_count: root.lane_rows
                }
            }
        }

        Loader {
            objectName: "marker"
            active: Note.progress >= 0
            x: root.track_width * Note.progress - 1.5
            y: 0
            sourceComponent: Rectangle {
                width: 3
                height: root.height
                radius: 1.5
                border.width: 0
                color: Theme.ink
            }
        }

        MouseArea {
            objectName: "seek"
            x: 0
            y: 0
            width: root.track_width
            height: root.height
            acceptedButtons: Qt.LeftButton
            cursorShape: Qt.PointingHandCursor
            onReleased: (mouse) => {
                const f = root.fraction(mouse.x)
                if (!isNaN(f)) Note.strip_seek(f)
            }
        }
    }
}
