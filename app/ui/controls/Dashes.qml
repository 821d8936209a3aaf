import QtQuick

// A dashed straight rule: 5 × 1.5 dashes every 9 px from its position.
Item {
    id: root

    property color color: "transparent"
    property bool vertical: false
    property real length: 0

    readonly property int count: Math.max(Math.floor(Math.fround(Math.fround(length) / 9)), 0)

    width: 0
    height: 0

    Repeater {
        model: root.count
        Rectangle {
            required property int index
            readonly property real offset: Math.fround(index * 9)
            x: root.vertical ? 0 : offset
            y: root.vertical ? offset : 0
            width: root.vertical ? 1.5 : 5
            height: root.vertical ? 5 : 1.5
            border.width: 0
            color: root.color
        }
    }
}
