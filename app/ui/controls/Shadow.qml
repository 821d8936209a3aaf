import QtQuick

// A soft drop shadow behind a rounded box, drawn as a few widening layers
// (the software renderer has no blur). Fill its parent's box.
Item {
    id: root

    property real radius: 0
    property real offset_x: 0
    property real offset_y: 0
    property real blur: 0
    property color color: "transparent"

    readonly property int layers: blur > 0 ? Math.min(Math.max(Math.ceil(blur * 2), 2), 10) : 1

    Repeater {
        model: root.color.a > 0 ? root.layers : 0
        Rectangle {
            required property int index
            readonly property real grow: root.layers > 1 ? root.blur * (index + 1) / root.layers / 2 : 0
            x: root.offset_x - grow
            y: root.offset_y - grow
            width: root.width + 2 * grow
            height: root.height + 2 * grow
            radius: root.radius + grow
            color: Qt.rgba(root.color.r, root.color.g, root.color.b, root.color.a / root.layers)
        }
    }
}
