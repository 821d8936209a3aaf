import QtQuick
import QtQuick.Layouts
import Kavro.Foundation

// How far a transfer has come, as a row of thin bars of fixed, uneven heights.
// The bars up to the fraction done take the accent colour and, while
// animated, sway with the frame clock; the rest keep still. 14 high, as wide
// as the parent makes it; it shows no text and takes no input.
Item {
    id: root

    property real progress: 0
    property bool animated: true

    // Relative heights, repeated every 22 bars.
    readonly property var shape: [0.35, 0.6, 0.95, 0.55, 0.8, 0.4, 0.7, 1.0, 0.6, 0.35, 0.8,
                                  0.5, 0.95, 0.4, 0.6, 0.8, 0.35, 0.7, 0.5, 0.9, 0.4, 0.6]
    readonly property int count: Math.max(Math.floor((width - 3) / 5) + 1, 2)
    // The fraction clamped to 0..1; not a number counts as all done.
    readonly property real fraction: isNaN(progress) ? 1 : Math.min(Math.max(progress, 0), 1)
    // Halves round away from zero, and the fraction is never negative.
    readonly property int done_count: Math.floor(fraction * count + 0.5)
    readonly property bool swaying: animated && done_count > 0
    readonly property real pitch: (width - 3) / (count - 1)
    // Seconds of the frame clock; read only by the bars that sway.
    property real clock: 0

    implicitHeight: 14
    height: 14
    Layout.fillWidth: true
    Layout.minimumWidth: 0
    Layout.minimumHeight: 14
    Layout.maximumHeight: 14

    // The sway factor of bar i at clock t.
    function sway(i, t) {
        return 0.725 + 0.275 * Math.sin(6.5 * t + 1.9 * i) * Math.cos(2.3 * t + 0.7 * i)
    }

    // Whether the line asks for frames now.
    readonly property bool framing: frames.running

    FrameAnimation {
        id: frames
        running: root.swaying && root.visible
        onTriggered: root.clock = elapsedTime
    }

    Repeater {
        model: root.count
        Rectangle {
            required property int index
            objectName: "bar" + index
            readonly property bool done: index < root.done_count
            readonly property real base: 14 * root.shape[index % 22]
            x: index * root.pitch
            width: 3
            height: Math.max(done && root.animated ? base * root.sway(index, root.clock) : base, 3)
            y: (14 - height) / 2
            radius: 1.5
            color: done ? Theme.accent : Theme.border
        }
    }
}
