import QtQuick
import QtQuick.Layouts
import Kavro.Foundation

// A push button with half-circle ends: the accent look when primary, else the
// card look with a border. As wide as its label plus 14 on either side, 32
// high; it never stretches, and its label never wraps. Disabled, it is drawn
// at 45 % and ignores the pointer.
Item {
    id: root

    property string label
    property bool primary: false

    signal clicked()

    readonly property bool active: (area.containsMouse && enabled) || area.pressed
    readonly property real label_width: text.natural_width

    opacity: enabled ? 1.0 : 0.45
    width: label_width + 28
    height: 32
    implicitWidth: width
    implicitHeight: height
    Layout.minimumWidth: width
    Layout.maximumWidth: width
    Layout.minimumHeight: 32
    Layout.maximumHeight: 32

    Rectangle {
        objectName: "face"
        x: 0
        y: 0
        width: root.width
        height: 32
        radius: 16
        border.color: Theme.border
        border.width: root.primary ? 0 : 1
        color: root.primary ? (root.active ? Theme.accent_pressed : Theme.accent)
                            : (root.active ? Theme.tint : Theme.card)
    }
    Body {
        id: text
        objectName: "label"
        x: 14
        y: Metrics.snap((32 - height) * 0.5, Theme.scale)
        width: root.label_width
        text: root.label
        weight: 600
        size: 13
        color: root.primary ? (root.enabled ? Theme.label_on_accent : Theme.label_on_accent_dim) : Theme.ink
    }
    MouseArea {
        id: area
        x: 0
        y: 0
        width: root.width
        height: 32
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
