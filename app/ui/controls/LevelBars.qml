import QtQuick
import Kavro.Foundation

// Eight rounded bars of fixed relative heights, a mark of sound. A level of 0
// to 1 scales them (a negative level shows the full shape); while animated
// they breathe with the frame clock. Its size follows `size` alone.
Item {
    id: root

    property real size: 12
    property color color: Theme.accent
    property real level: -1
    property bool animated: false

    readonly property var shape: [70, 150, 240, 130, 200, 100, 170, 70]
    readonly property real bar_width: size * 44 / 240
    readonly property real pitch: size * 64 / 240
    readonly property real level_factor: level < 0 ? 1 : 0.4 + 0.6 * level
    // Seconds of the frame clock, shared by every bar of a frame.
    property real clock: 0

    width: size * 492 / 240
    height: size
    implicitWidth: width
    implicitHeight: height

    // The breathing factor of bar i at clock t.
    function breath(i, t) {
        return 0.725 + 0.275 * Math.sin(6.5 * t + 1.9 * i) * Math.cos(2.3 * t + 0.7 * i)
    }

    FrameAnimation {
        running: root.animated
        onTriggered: root.clock = elapsedTime
    }

    Repeater {
        model: root.shape.length
        Rectangle {
            required property int index
            objectName: "bar" + index
            readonly property real base: root.size * root.shape[index] / 240
            readonly property real factor: root.animated ? root.breath(index, root.clock) : 1
            x: index * root.pitch
            width: root.bar_width
            height: Math.max(root.bar_width, base * root.level_factor * factor)
            y: (root.size - height) / 2
            radius: root.bar_width / 2
            color: root.color
        }
    }
}
