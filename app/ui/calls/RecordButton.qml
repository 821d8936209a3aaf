import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The sidebar's split button: "Record" with a still level mark, and a narrow
// segment with a chevron that opens the microphone menu above it. As wide as
// its parent, 34 high (the top 2 and the right-most 2 stay empty).
Item {
    id: root

    readonly property real s: Theme.scale
    readonly property real record_width: Math.floor((width - 47) * s + 0.5) / s
    readonly property real bars_width: Math.ceil(24.6 * s - 0.001) / s
    // The bars and the label, centred in the record segment as one group.
    readonly property real group_width: bars_width + 8 + label.natural_width
    readonly property real group_x: Metrics.snap((record_width - group_width) / 2, s)
    // The request flag this button answers.
    readonly property bool menu_requested: Calls.mic_menu_requested && !Calls.active
    property alias menu: host.menu

    width: parent ? parent.width : 200
    height: 34
    implicitHeight: 34

    // A fill with radius `outer` on the `outer_left` side's corners and 3 on the others.
    component Segment: Item {
        id: segment
        property bool outer_left: true
        height: 32
        Rectangle {
            x: 0
            y: 0
            width: segment.width
            height: 32
            radius: 16
            color: Theme.accent
        }
        Rectangle {
            x: segment.outer_left ? 16 : 0
            y: 0
            width: Math.max(segment.width - 16, 0)
            height: 32
            radius: 3
            color: Theme.accent
        }
    }

    Segment {
        id: record
        objectName: "record_segment"
        outer_left: true
        x: 0
        y: 2
        width: root.record_width

        Item {
            objectName: "bars_box"
            x: root.group_x
            y: 0
            width: root.bars_width
            height: 32
            LevelBars {
                x: 0
                y: 10.5
                color: Theme.label_on_accent
            }
        }
        Item {
            objectName: "label_box"
            x: root.group_x + root.bars_width + 8
            y: 0
            width: label.natural_width
            height: 32
            Body {
                id: label
                objectName: "label"
                x: 0
                y: Math.max(32 - height, 0) / 2
                width: Math.max(parent.width, natural_width)
                text: "Record"
                size: 13
                weight: 600
                color: Theme.label_on_accent
            }
        }
        MouseArea {
            objectName: "record_area"
            x: 0
            y: 0
            width: record.width
            height: 32
            cursorShape: Qt.PointingHandCursor
            onClicked: Calls.record()
        }
    }

    Segment {
        id: chooser
        objectName: "menu_segment"
        outer_left: false
        x: root.width - 46
        y: 2
        width: 44

        Icon {
            id: chevron
            name: "chevron.down"
            size: 11
            weight: 700
            color: Theme.label_on_accent
            width: Math.max(box_width, 0)
            height: Math.max(box_height, 0)
            x: (44 - width) / 2
            y: (32 - height) / 2
        }
        MouseArea {
            objectName: "menu_area"
            x: 0
            y: 0
            width: 44
            height: 32
            cursorShape: Qt.PointingHandCursor
            onClicked: host.open_from_click()
        }
    }

    MicMenuHost {
        id: host
        menu_x: root.width - 46
        menu_gap: 2
        answers: !Calls.active
    }
}
