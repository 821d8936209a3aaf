import QtQuick
import Kavro.Foundation

// The speaker strip's lanes: a guide line through the middle of each lane's
// band and, over them, the bars of speech as pills. Bars come placed in
// pixels; nothing here moves or sizes them.
Item {
    id: root

    property var bars
    property real bar_opacity: 1.0
    property real lane_height: 0
    property int lane_count: 0
    // The lanes' colours, read once for all the bars.
    readonly property var colors: Theme.speaker_colors

    Repeater {
        model: Math.max(root.lane_count, 0)
        Rectangle {
            required property int index
            objectName: "guide" + index
            x: 0
            y: index * (root.lane_height + 3) + 1.5 + root.lane_height / 2 - 0.5
            width: root.width
            height: 1
            color: Theme.line
        }
    }

    Item {
        objectName: "bar_layer"
        x: 0
        y: 0
        width: root.width
        height: root.height
        opacity: root.bar_opacity

        Repeater {
            model: root.bars
            Rectangle {
                required property var model
                readonly property var bar: model.modelData !== undefined ? model.modelData : model
                x: bar.x
                y: bar.y
                width: bar.width
                height: bar.level
                radius: Math.min(bar.width, bar.level) / 2
                border.width: 0
                // Own lanes are accent; others take their slot, none past the list.
                color: bar.lane < 0 ? Theme.accent
                    : bar.lane < root.colors.length ? root.colors[bar.lane] : "transparent"
            }
        }
    }
}
