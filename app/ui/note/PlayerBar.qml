import QtQuick
import Kavro.Foundation
import Kavro.Window

// The player row at the foot of the note pane: play disc, clock, speaker
// strip and speed link. Its height follows the strip's.
Item {
    id: root

    readonly property real clock_box: Math.max(Note.clock_width, 96)
    readonly property real strip_x: 78 + clock_box + 14
    readonly property real bar_height: Math.max(strip.height, 36) + 20

    height: bar_height
    implicitHeight: bar_height

    Item {
        objectName: "bar_layer"
        x: 0
        y: 0
        width: root.width
        height: root.bar_height
        opacity: Note.loaded ? 1 : Note.has_audio ? 0.6 : 1

        Item {
            objectName: "play"
            x: 28
            y: (root.bar_height - 36) / 2
            width: 36
            height: 36

            Item {
                objectName: "press_layer"
                width: 36
                height: 36
                // Dimmed while a call records: a press then only says why.
                opacity: Note.play_held ? 0.45 : touch.pressed ? 0.6 : 1
                Rectangle {
                    objectName: "disc"
                    width: 36
                    height: 36
                    radius: 18
                    border.width: 0
                    color: Theme.ink
                }
            }
            Icon {
                objectName: "play_icon"
                name: Note.playing ? "pause.fill" : "play.fill"
                size: 13
                weight: 700
                color: Theme.label_on_accent
                width: Math.max(box_width, 0)
                height: Math.max(box_height, 0)
                x: (36 - width) / 2
                y: (36 - height) / 2
            }
            MouseArea {
                id: touch
                objectName: "play_touch"
                width: 36
                height: 36
                // Audio there that did not open takes the press, to say why.
                enabled: Note.loaded || Note.has_audio
                cursorShape: Qt.PointingHandCursor
                onClicked: Note.toggle_play()
            }
        }

        RunLine {
            objectName: "clock"
            runs: Note.clock_runs
            size: 13
            color: Theme.secondary
            use_color: true
            x: 78
            width: root.clock_box
            y: Metrics.snap((root.bar_height - height) / 2, Theme.scale)
        }

        SpeakerStrip {
            id: strip
            objectName: "strip"
            x: root.strip_x
            width: speed.x - 14 - x
            y: (root.bar_height - height) / 2
        }

        LinkButton {
            id: speed
            objectName: "speed"
            text: Note.rate_text
            color: Theme.secondary
            x: root.width - 28 - width
            y: Metrics.snap((root.bar_height - height) / 2, Theme.scale)
            onClicked: Note.cycle_rate()
        }
    }
}
