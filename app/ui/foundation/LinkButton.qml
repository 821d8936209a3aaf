import QtQuick
import Kavro.Foundation

// A text link in the accent colour, optionally led by a symbol.
Item {
    id: root

    property string text
    property string icon
    property color color: Theme.accent
    property real size: 13
    property int weight: Theme.medium

    signal clicked()

    readonly property color current_color: (area.pressed && root.enabled) ? Theme.accent_pressed : color

    implicitWidth: label.x + label.natural_width
    implicitHeight: label.line_box
    width: implicitWidth
    height: implicitHeight

    HoverFill {
        x: 0
        y: 0
        width: root.width
        height: root.height
        on: area.containsMouse && root.enabled
    }

    Item {
        width: root.width
        height: root.height
        opacity: root.enabled ? 1 : 0.45

        Loader {
            id: glyph
            active: root.icon !== ""
            x: 0
            y: item ? Metrics.snap(Metrics.round(Theme.text_ascender * root.size) - (1490 / 2048 * root.size) / 2 - item.height / 2, Theme.scale) : 0
            sourceComponent: Icon {
                name: root.icon
                size: root.size
                weight: 500
                color: root.current_color
            }
        }

        Body {
            id: label
            x: glyph.item ? glyph.item.box_width + 8 : 0
            y: 0
            width: natural_width
            text: root.text
            size: root.size
            weight: root.weight
            color: root.current_color
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: root.enabled
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
