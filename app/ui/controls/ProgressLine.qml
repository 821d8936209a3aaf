import QtQuick
import QtQuick.Layouts
import Kavro.Foundation
import Kavro.Controls

// How far a transfer has come, as a row of thin bars of fixed, uneven heights
// (drawn by ProgressBars, progress_bars.h).
// The bars up to the fraction done take the accent colour and, while
// animated, sway with the frame clock; the rest keep still. 14 high, as wide
// as the parent makes it; it shows no text and takes no input.
Item {
    id: root

    property real progress: 0
    property bool animated: true

    readonly property int count: Math.max(Math.floor((width - 3) / 5) + 1, 2)
    // The fraction clamped to 0..1; not a number counts as all done.
    readonly property real fraction: isNaN(progress) ? 1 : Math.min(Math.max(progress, 0), 1)
    // Halves round away from zero, and the fraction is never negative.
    readonly property int done_count: Math.floor(fraction * count + 0.5)
    readonly property bool swaying: animated && done_count > 0
    // Seconds of the frame clock; read only by the bars that sway.
    property real clock: 0

    implicitHeight: 14
    height: 14
    Layout.fillWidth: true
    Layout.minimumWidth: 0
    Layout.minimumHeight: 14
    Layout.maximumHeight: 14

    // Whether the line asks for frames now.
    readonly property bool framing: frames.running

    FrameAnimation {
        id: frames
        running: root.swaying && root.visible
        onTriggered: root.clock = elapsedTime
    }

    ProgressBars {
        objectName: "bars"
        x: 0
        y: 0
        width: root.width
        height: 14
        count: root.count
        done_count: root.done_count
        animated: root.animated
        clock: root.clock
        done_color: Theme.accent
        todo_color: Theme.border
    }
}
