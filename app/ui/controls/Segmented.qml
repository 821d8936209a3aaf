import QtQuick
import Kavro.Foundation

// A row of mutually exclusive choices in one tinted track; the chosen one is
// a raised white pill. Shows the index it is given and reports clicks.
Item {
    id: root

    property var labels: []
    property int selected: 0

    signal picked(int index)

    readonly property int count: labels ? labels.length : 0
    readonly property real segment: count > 0 ? (width - 2) / count : 0

    height: 24
    implicitHeight: 24

    Rectangle {
        x: 0
        y: 0
        width: root.width
        height: 24
        radius: 6
        color: Theme.hover
        border.width: 0.5
        border.color: Theme.hover
    }
    Repeater {
        model: root.labels
        Item {
            id: seg
            required property var modelData
            required property int index
            readonly property bool chosen: index === root.selected
            objectName: "segment" + index
            x: 1 + index * root.segment
            y: 1
            width: root.segment
            height: 22

            Shadow {
                visible: seg.chosen
                anchors.fill: parent
                radius: 5
                offset_y: 0.5
                blur: 1.5
                color: seg.chosen ? Theme.control_shadow : "transparent"
            }
            Rectangle {
                x: 0
                y: 0
                width: seg.width
                height: 22
                radius: 5
                border.width: 0
                color: seg.chosen ? Theme.control : "transparent"
            }
            Body {
                objectName: "label"
                text: String(seg.modelData)
                size: 13
                weight: seg.chosen ? 500 : 400
                width: natural_width
                x: (seg.width - natural_width) / 2
                y: Metrics.snap((22 - height) / 2, Theme.scale)
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.picked(seg.index)
            }
        }
    }
}
