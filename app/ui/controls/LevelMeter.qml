import QtQuick
import Kavro.Foundation

// One lane of a live level: a short label and a thin track whose fill
// follows a level of 0 to 1, sliding to each new width. Light on dark; the
// host gives x, y and width, the height is the label's line. The track starts
// 8 after the label's column, which a host widens for a longer label.
Item {
    id: root

    property string label
    property real level: 0
    property real label_width: 30
    readonly property real label_natural: name.natural_width

    readonly property color light: Theme.card
    readonly property real track_width: Math.max(width - label_width - 8, 0)

    implicitHeight: name.height
    height: name.height

    Body {
        id: name
        objectName: "label"
        x: 0
        y: 0
        width: root.label_width
        text: root.label
        size: 11
        weight: 600
        color: Qt.rgba(root.light.r, root.light.g, root.light.b, 0.75)
    }
    Rectangle {
        id: track
        objectName: "track"
        x: root.label_width + 8
        y: (root.height - 5) / 2
        width: root.track_width
        height: 5
        radius: 2.5
        color: Qt.rgba(root.light.r, root.light.g, root.light.b, 0.18)

        Rectangle {
            objectName: "fill"
            x: 0
            y: 0
            height: 5
            radius: 2.5
            color: root.light
            width: track.width * Math.min(Math.max(root.level, 0), 1)
            Behavior on width {
                enabled: !Motion.reduced
                NumberAnimation { duration: 70; easing.type: Easing.Linear }
            }
        }
    }
}
